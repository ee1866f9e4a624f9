#include "Runtime/Core/Utils.h"

#include <cstdlib>
#include <typeinfo>

#include <cxxabi.h>

namespace Ovra::Internal {

namespace {
std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : name;
    std::free(out);
    return result;
}
}  // namespace

std::pair<std::string, std::string> DescribeFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // C++ failures carry no stack trace; the type is the closest we have.
        return {e.what(), "  at " + Demangle(typeid(e).name())};
    } catch (...) {
        return {"unknown exception", "  at (unknown)"};
    }
}

}  // namespace Ovra::Internal
