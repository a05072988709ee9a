// One run per working directory. The tables are meant for exclusive use: a second run working
// beside the first would erase and rewrite the files the first is reading.
#pragma once

namespace lexomat {

// Takes the working directory for this run, for the life of the process: an exclusive lock on
// the directory itself, so no file of its own is left behind and the lock goes with the
// process, however it ends. Returns false, after saying so on standard output and standard
// error, when another run holds the directory; the caller then ends without touching anything.
// A directory that cannot be locked at all (a file system without locks) does not stop a run.
bool take_working_directory();

}  // namespace lexomat
