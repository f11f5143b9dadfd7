// dossave.h -- whole-file saves through a temporary file, and deletes of a name alone.
#pragma once
#include <cstddef>
#include <cstdint>

// Whole-file save, the one every save of the program goes through: written to a temporary
// file created exclusively under a fresh name in the same folder (the folder the name leads
// to, through links; never through a link at the name itself, never over an existing file),
// every write checked, flushed, then put at the name, whose file's owner, group and
// permissions it keeps (with the owner's read added), the owner and group as far as the
// system lets this user give them (a player's own save keeps the group only where he belongs
// to it; what could not be kept is said on standard error after the save). An existing file
// without its owner's write bit, or that this user may not write, or marked append-only or
// immutable, or another user's in a shared (sticky) folder not his, which the rename could not
// replace, is never replaced ("READ-ONLY FILE"), nor any file in a folder this user may not
// write or that is marked so ("READ-ONLY FOLDER"); a link at the name is refused ("BAD FILE
// NAME"), and so is a save into a
// folder that is not there or is a file ("FOLDER MISSING", the game's own folder removed or
// moved away while it runs included), one on the way or the save's own that cannot be
// entered or read, or whose entries cannot be looked at ("FOLDER UNREADABLE"), or a way of
// links in a loop or too long ("TOO MANY LINKS"). What stands at the name is judged as
// dos_save_may_replace judges it, and the save replaces only what it judged: a name that held
// nothing (or was emptied since the look) is taken only while it still holds nothing, and a
// file is replaced only while it is still the very file (device and inode) the look found, a
// plain file with the owner, group and mode the new one was given; anything else put there
// meanwhile is kept and the save fails ("NAME IS TAKEN"). Where the names are exchanged and
// what came out is not what was judged, the exchange is undone, and only the save's own file
// (known by device and inode) is then removed: another file that came back is kept, at the
// name if it is free, else beside it as <name>.kept<tag>, said on standard error. Should the
// undo itself fail, the new file stands at the name and the save has saved; what came out is
// kept so, and said. Where the system refuses those renames, a last look comes just before the
// rename, and what is put at the name between the two is replaced. From its look to its
// rename the save holds its folder against other copies of the game (dos_lock_folder); one
// held elsewhere past DOS_FOLDER_WAIT_MS fails the save ("FOLDER BUSY"). A temporary file an
// interrupted save of the same name left is removed; nothing else is.
// Returns 1, or 0 with the old file untouched and dos_save_error() telling why; a failure is
// named on standard error with the file and the reason, and for a way that cannot be
// followed, the folder where it stops, for any other error the system's words.
int dos_save_file(const char* dos_path, const void* data, size_t size);

// What a save takes to stand at its name: nothing, or a file known by its bytes, or (no bytes)
// a file longer than `size`, which its caller never writes, so none of its own was put there.
struct dos_save_judged {
    int file;              // 0: nothing stands there
    const void* bytes;     // the file's bytes, when one does; null: one longer than size
    size_t size;
};
constexpr int DOS_SAVE_OTHER_FILE = -1;
// dos_save_file, made only while the name holds what `judged` says, at the save's own look and
// when the file is put at the name: a name that held nothing is taken only while it still
// holds nothing, and a file is replaced only when the file taken away holds those bytes (or is
// still longer than the size judged) and is
// still one the save may replace, with the owner, group and mode the new one was given, else
// it is put back. Anything else there (another file, one the save would refuse, a link) is left
// as it was, nothing is said, and the result is DOS_SAVE_OTHER_FILE.
int dos_save_file_as(const char* dos_path, const void* data, size_t size,
                     const dos_save_judged* judged);
// Tests: called, when set, with the save's name just before a save puts its file at the name.
void dos_set_save_hook(void (*hook)(const char* dos_path));
// Tests: called, when set, with the save's name once the save has exchanged its file with the
// one at the name, just before it reads what came out. A result other than 0 is an error the
// system is taken to give the undo, should one be needed.
void dos_set_exchange_hook(int (*hook)(const char* dos_path));

// What stands at a save's name, and whether a save may replace it: the question every save
// asks before it writes, and whatever chooses a name for a save asks it too, so that nothing
// is chosen that the save would refuse.
enum dos_save_verdict {
    DOS_SAVE_NEW,       // nothing stands at the name: a save makes the file
    DOS_SAVE_REPLACES,  // a plain file a save may replace
    DOS_SAVE_REFUSED,   // what stands there no save replaces: a link, wherever it leads, a folder,
                        // a named pipe, a device, a socket, a file without its owner's write bit
                        // or that this user may not write or marked append-only or immutable,
                        // another user's file in a shared (sticky) folder of another user, any
                        // file in a folder this user may not write or marked so (of_folder)
    DOS_SAVE_UNKNOWN,   // it cannot be looked at (its folder, or one on the way, cannot be
                        // entered or read, a loop of links, no descriptor left, a disk error):
                        // anything may stand there, so it is never taken for a free name
};
constexpr int DOS_SAVE_DETAIL_MAX = 4096 + 80;
struct dos_save_answer {
    int verdict;                     // DOS_SAVE_...
    const char* reason;              // what a save there fails with ("READ-ONLY FILE", "FOLDER
                                     // UNREADABLE", ...; "FOLDER MISSING" for a new name in a
                                     // folder that is not there); "" when it may go on
    char detail[DOS_SAVE_DETAIL_MAX];// for a folder that failed: where, and what is wrong with it
    int of_folder;                   // 1 when the folder, not what stands at the name, is what
                                     // refuses a save there
};
// The verdict, also left in *answer with its reason; nothing is changed or said.
int dos_save_may_replace(const char* dos_path, dos_save_answer* answer);
// Why the last dos_save_file failed, short and upper case ("READ-ONLY FOLDER", "DISK FULL",
// "BAD FILE NAME", ...); "" after a save that worked.
const char* dos_save_error();
// Copies of the game take turns at a folder: each save there holds an advisory lock on the
// folder (on its own descriptor, so no file of the lock's appears in it) from its look to its
// rename, and a delete from its look to its removal. A process takes a folder's lock once: a
// save inside a holder's look and save does not wait for itself. Another copy's lock is waited
// for DOS_FOLDER_WAIT_MS at most. Where the file system refuses such locks, saves go on
// without. Takes the lock of the folder a save to dos_path works in, for a caller's look and
// save together: a number for dos_unlock_folder, or -1 with *busy telling why (another copy
// held it past the bound: "FOLDER BUSY"; no descriptor left). A folder that cannot be opened
// is not held (its save says why) and is given a number all the same.
int dos_lock_folder(const char* dos_path, dos_save_answer* busy);
void dos_unlock_folder(int lock);
// How long a copy of the game waits for another to finish at a folder: far longer than any
// save takes, short enough that the game never seems to stall.
constexpr int DOS_FOLDER_WAIT_MS = 2000;
// While locked, dos_save_file and dos_remove change nothing and return 0 (a showcase run that
// must leave every save as it found it).
void dos_set_saves_locked(int locked);
// Removes a regular file's name from its folder, holding the folder as a save does; a link to
// one is removed itself, never the file it points at. 1 when removed.
int dos_remove(const char* dos_path);
