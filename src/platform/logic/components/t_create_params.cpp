#include "components/t_create_params.h"

#include <algorithm>
#include <cstring>

void setWinClassName(TCreateParams& params, std::string_view name) {
    params.WinClassName.fill('\0');
    // The last byte stays zero so the field always ends the name.
    const auto length = std::min(name.size(), params.WinClassName.size() - 1);
    std::copy_n(name.begin(), length, params.WinClassName.begin());
}

std::string winClassName(const TCreateParams& params) {
    const auto* begin = params.WinClassName.data();
    return std::string(begin, strnlen(begin, params.WinClassName.size()));
}
