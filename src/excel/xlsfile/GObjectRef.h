#pragma once

#include <memory>

namespace xlsfile {

struct GObjectUnref {
    void operator()(void* object) const;
};

// One owned reference to a GObject, given back when it goes out of scope.
template <typename T>
using GObjectRef = std::unique_ptr<T, GObjectUnref>;

} // namespace xlsfile
