// The catalogue files embedded at build time (the build generates the definition from
// src/schema/catalogue/*).
#pragma once

#include <string_view>

namespace qrv::schema {

// The content of one embedded file by its name ("suite_tables.cat"); empty when there is none.
std::string_view embeddedCatalogueFile(std::string_view fileName);

}  // namespace qrv::schema
