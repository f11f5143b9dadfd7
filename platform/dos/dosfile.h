// dosfile.h -- the file layer, one header for each of its parts: names and the way through
// the tree, data reads, saves, and folder listings.
#pragma once
#include "platform/dos/dosfind.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dosread.h"
#include "platform/dos/dossave.h"
