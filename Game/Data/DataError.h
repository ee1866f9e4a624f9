#pragma once
// An authored data file (stat sheet, level definition) that cannot be used as it stands.

#include <stdexcept>
#include <string>

namespace Tolvar {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string field, const std::string& what)
        : std::runtime_error(file + ": " + (field.empty() ? std::string() : "'" + field + "': ") + what),
          _file(std::move(file)), _field(std::move(field)) {}

    const std::string& File() const { return _file; }
    const std::string& Field() const { return _field; }

private:
    std::string _file;
    std::string _field;
};

}  // namespace Tolvar
