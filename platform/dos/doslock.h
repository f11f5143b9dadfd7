// doslock.h -- copies of the game taking turns at a folder: an advisory lock on the folder's
// own descriptor, taken once by a process however many of its parts ask for it at once.
#pragma once

// Takes the lock of the folder open at dir for this process. One this process holds already
// is taken again at once; one another holds is waited for up to DOS_FOLDER_WAIT_MS. A number
// for dos_folder_give, or -1 with errno: EWOULDBLOCK when another still held it at the bound,
// another error when it could not be asked for (no descriptor left). Where the file system
// refuses such locks, and for dir -1 (a folder that could not be opened, whose save says why),
// nothing is held and a number is given all the same.
int dos_folder_take(int dir);
// Gives back what dos_folder_take took; the last taker's give lets other copies in.
void dos_folder_give(int lock);
