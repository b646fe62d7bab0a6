// The connection text: "Key=Value;" pairs, as the suite writes them. Values that could change the
// meaning of the text (a ";" in a password, quotes, surrounding blanks) are written in double
// quotes with embedded double quotes doubled, so no value can add or alter another attribute.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sql/connection.h"

namespace qrv::sql {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The value as it must appear in a connection text.
std::string quoteConnectionValue(std::string_view value);

// Joins the attributes into "Key=Value;" pairs.
std::string formatConnectionText(const Attributes& attributes);

// Splits a connection text into its attributes; keys keep their spelling, values are unquoted.
// Throws SqlError when a quoted value is not closed.
Attributes parseConnectionText(std::string_view text);

// The value of a key, compared without regard to case; empty when missing.
std::string attributeValue(const Attributes& attributes, std::string_view key);

// The connection target a connection text describes ("Provider Name", "Server", "Database",
// "User ID", "Password").
ConnectionTarget targetFromConnectionText(std::string_view text);

// Opens the connection a connection text describes.
std::unique_ptr<Connection> openConnectionText(std::string_view text,
                                               const ConnectionOptions& options = {});

}  // namespace qrv::sql
