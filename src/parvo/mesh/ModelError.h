#pragma once
// The error that ends a mesh operation when one of its guards trips. The message is the guard's
// text ("Infinite loop detected.", "BAKANA", ...), which logs and dashboards match exactly.

#include <stdexcept>
#include <string>

namespace Parvo {

class ModelError : public std::runtime_error {
public:
    explicit ModelError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Parvo
