#include "GObjectRef.h"

#include <glib-object.h>

namespace xlsfile {

void GObjectUnref::operator()(void* object) const {
    g_object_unref(object);
}

} // namespace xlsfile
