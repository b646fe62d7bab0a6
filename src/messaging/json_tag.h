// Reading one member of a JSON reply without caring about the rest of it.
#pragma once

#include <string>

namespace qrv {

// The value of the first top-level member named exactly `tag` of the JSON object in `reply`:
// "True" or "False" for a Boolean, a string without its quotes, a number as written, an object or
// array as compact JSON, "" for null. The reply is read as ASCII (other bytes become "?"). A reply
// that is not one complete JSON object, or has no such member, gives "".
std::string sj_Parse_Tag(const std::string& reply, const std::string& tag);

}  // namespace qrv
