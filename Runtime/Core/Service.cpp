/*
 * Supplies the two non-template pieces of the service registry: readable class names for error
 * messages and the single shared locator instance.
 */
#include "Runtime/Core/Service.h"

#include <cstdlib>

#include <cxxabi.h>

namespace Ovra {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    char* out = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && out) ? out : type.name();
    std::free(out);
    // Drop template arguments, then every enclosing namespace or class.
    std::string bare;
    // Characters count only at depth zero: "ns::Box<ns::Item>" leaves "ns::Box", and the cut after
    // the last "::" gives "Box".
    int depth = 0;
    for (char c : full) {
        if (c == '<') ++depth;
        if (depth == 0) bare += c;
        if (c == '>' && depth > 0) --depth;
    }
    auto colon = bare.rfind("::");
    return colon == std::string::npos ? bare : bare.substr(colon + 2);
}

ServiceLocatorImpl& ServiceLocator::Impl() {
    static ServiceLocatorImpl impl;
    return impl;
}

}  // namespace Ovra
