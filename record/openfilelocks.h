#pragma once
// SQLite's locks on the record, made to survive whatever else the process opens.
//
// A POSIX record lock belongs to the process, and closing any descriptor of the file drops
// every one the process holds on it: a file window that peeks into the record's folder, or a
// library that reads a file to find its type, silently hands the record to the next process
// that opens it, which then checkpoints the log and deletes it under the board. On Linux the
// record's locks are therefore taken as open-file-description locks, which only SQLite's own
// descriptors hold and release. Elsewhere (Windows locks by handle) nothing changes.
namespace sb {

// Installs the locks into SQLite's file layer; call before the first database opens. Safe to
// call more than once. False where open-file-description locks are not to be had, and SQLite
// keeps its own locks.
bool useOpenFileLocks();

} // namespace sb
