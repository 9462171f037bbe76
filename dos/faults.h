// Test hook: makes the next file operation (or the next one of a kind) fail with a chosen
// DOS error kind, so that every error message of the programs can be exercised.
#pragma once

#include "dos/error.h"

namespace dos {

// List: a directory listing (listFiles, listDirectories); ChDir: a change of drive or directory.
// Removing a directory counts as Delete; replacing and appending whole files as Write.
// Print: the next output to a printer port or end of a print run (print, printLine, newPage,
// endDoc); Any does not take in Print, which is armed on its own.
enum class FileOp { Any, Open, Read, Write, Rename, Delete, Copy, MkDir, List, ChDir, Print };

void failNext(FileOp op, ErrorKind kind);
// Disarms every pending failure.
void clearFaults();
// Whether a failure is armed for op (without using it up): a printer with one is not ready.
bool faultArmed(FileOp op);
// Called by the file layer at the start of each operation; throws when a failure is armed.
void checkFault(FileOp op, char drive = 0);
// While set, every drive refuses hard links as a FAT disk does (EPERM), so that what would make
// one takes its other way. clearFaults() lifts it.
void refuseHardLinks(bool refuse);
bool hardLinksRefused();

}  // namespace dos
