// Creating an output file of the run afresh. Whatever the name held before (a file of an earlier
// run, a symbolic link, a hard link to a file elsewhere) is removed, never followed or truncated,
// so that a run writes only into new files of its working directory.
#pragma once

#include <string>

#include "runtime/files/file_descriptor.h"

namespace lexomat {

// Removes `name` and creates it anew, empty, opened with `access` (O_RDWR or O_WRONLY; the
// descriptor is closed on exec). Returns the descriptor, or none with errno set when the name
// cannot be removed (a directory, no permission) or the file cannot be created.
FileDescriptor create_fresh_file(const std::string& name, int access);

}  // namespace lexomat
