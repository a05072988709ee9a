// One run per working directory. The tables are meant for exclusive use: a second run working
// beside the first would erase and rewrite the files the first is reading.
#pragma once

namespace lexomat {

// Takes the working directory for this run, for the life of the process: an exclusive lock on
// the directory itself, so no file of its own is left behind and the lock goes with the
// process, however it ends. Returns false, after saying why in one line on standard output and
// standard error, when the lock cannot be had: another run holds the directory, the directory
// cannot be opened, or the lock fails for a reason of its own; the caller then ends without
// touching anything. Only a file system that keeps no locks at all lets a run go on without one.
bool take_working_directory();

}  // namespace lexomat
