// assetio.cpp -- the asset loaders' shared name and file helpers.
#include "engine/assets/assetio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"

// Folds ASCII a-z only, so any other byte, including non-ASCII letters, must match exactly.
static char asset_upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

// A null on either side gives 0, even when both are null. The loop stops at the first end, and the
// names are equal only if both end together: "abc" against "ABCD" stops with 0 against 'D' and
// gives 0.
int asset_name_equal(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    while (*a && *b) {
        if (asset_upper(*a) != asset_upper(*b))
            return 0;
        a++;
        b++;
    }
    return *a == *b;
}

// Both strings must be readable for n bytes or up to their NUL. A NUL in a matches only a NUL in
// b, since nothing else folds to 0, so equal names shorter than n return at their shared end.
int asset_name_equal_n(const char* a, const char* b, size_t n)
{
    if (!a || !b)
        return 0;
    for (size_t i = 0; i < n; i++) {
        if (asset_upper(a[i]) != asset_upper(b[i]))
            return 0;
        if (!a[i])
            return 1;
    }
    return 1;
}

// The field may fill all n bytes without a NUL, so the name must also be at most n characters. For
// field "ABC" with n = 3, "abcd" matches on its first three characters, but strnlen gives 4 > 3,
// so the result is 0.
int asset_field_equal(const char* field, size_t n, const char* name)
{
    return asset_name_equal_n(field, name, n) && strnlen(name, n + 1) <= n;
}

// Returns 1 only when the whole of src fit. Otherwise it keeps size - 1 characters, always
// NUL-terminated: "hello" into 4 bytes gives "hel" and 0. A null src leaves an empty string. A
// null dst or a size of 0 writes nothing.
int asset_copy(char* dst, size_t size, const char* src)
{
    if (!dst || size == 0)
        return 0;
    if (!src) {
        dst[0] = 0;
        return 0;
    }
    size_t n = strlen(src);
    int whole = n < size;
    if (!whole)
        n = size - 1;
    memcpy(dst, src, n);
    dst[n] = 0;
    return whole;
}

// The copy comes from malloc and is released with free. The result is nullptr for a null src or a
// failed allocation.
char* asset_dup(const char* src)
{
    if (!src)
        return nullptr;
    size_t n = strlen(src) + 1;
    char* copy = (char*)malloc(n);
    if (copy)
        memcpy(copy, src, n);
    return copy;
}

// Rejects empty, "." and "..", and any name holding a backslash, slash or colon, so that joining
// it to a folder adds exactly one plain entry.
int asset_plain_name(const char* name)
{
    if (!name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    return strpbrk(name, "\\/:") == nullptr;
}

// On success the file is left positioned at its start. On any seek or tell failure the result is
// -1.
long asset_file_length(FILE* f)
{
    if (!f || fseek(f, 0, SEEK_END) != 0)
        return -1;
    long n = ftell(f);
    if (n < 0 || fseek(f, 0, SEEK_SET) != 0)
        return -1;
    return n;
}

// Cuts at the last dot: "A.B.C" becomes "A.B". A name without a dot stays as it is.
void asset_cut_extension(char* name)
{
    char* dot = name ? strrchr(name, '.') : nullptr;
    if (dot)
        *dot = 0;
}

// A zeroed walk has no folders, no entries and is not stopped.
void asset_walk_begin(asset_walk* walk)
{
    if (walk)
        memset(walk, 0, sizeof *walk);
}

// Ends the walk with its one line. The log keeps 63 characters, so a long folder shows its
// end, where the walk was.
static int asset_walk_stop(asset_walk* walk, const char* what, const char* folder)
{
    // Only the first stop prints. Both paths return 0, so callers can return the result directly
    // as "go no further".
    if (walk->stopped)
        return 0;
    walk->stopped = 1;
    const char* name = folder ? folder : "";
    char line[CONSOLE_LINE_LEN];
    int head = snprintf(line, sizeof line, "Too many %s, scan stops at ", what);
    // room is what the line has left after the head, less one for the NUL. It is 0 if snprintf
    // failed or filled the line, and then the name is printed whole.
    size_t room = head > 0 && head < (int)sizeof line ? sizeof line - 1 - (size_t)head : 0;
    size_t n = strlen(name);
    // For example, with room 20 and a 30-character folder, this prints "..." and the folder's last
    // 17 characters.
    if (n > room && room > 3)
        console_print("%s...%s", line, name + n - (room - 3));
    else
        console_print("%s%s", line, name);
    return 0;
}

// Returns 1 for a new folder to enter, 0 for one already entered or once the walk has stopped, and
// -1 when the folder's identity can't be read. Matching device and inode catches the same folder
// reached by another path.
int asset_walk_enter(asset_walk* walk, const char* folder)
{
    dos_file_id id;
    if (!walk || walk->stopped)
        return 0;
    if (!dos_identity(folder, &id))
        return -1;
    for (int i = 0; i < walk->folder_count; i++)
        if (walk->folders[i].device == id.device && walk->folders[i].inode == id.inode)
            return 0;
    // The limit is checked after the duplicate search, so a folder already entered still gives a
    // quiet 0.
    if (walk->folder_count >= ASSET_WALK_FOLDERS)
        return asset_walk_stop(walk, "folders", folder);
    walk->folders[walk->folder_count++] = id;
    return 1;
}

// Counts entries across the whole walk, not per folder.
int asset_walk_entry(asset_walk* walk, const char* folder)
{
    if (!walk || walk->stopped)
        return 0;
    if (walk->entries >= ASSET_WALK_ENTRIES)
        return asset_walk_stop(walk, "entries", folder);
    walk->entries++;
    return 1;
}

// Equal ignoring ASCII case: 0; else the sign of the case-folded difference.
static int asset_case_compare(const char* a, const char* b)
{
    size_t i = 0;
    for (; a[i] && asset_upper(a[i]) == asset_upper(b[i]); i++) {
    }
    // The loop ends at a's end or at the first folded mismatch, and b ending early counts as a
    // mismatch. For example, "abc" against "ABD" gives 'C' - 'D' = -1.
    return (unsigned char)asset_upper(a[i]) - (unsigned char)asset_upper(b[i]);
}

// Ordered ignoring ASCII case, then byte by byte, as the listing's case index is.
static int asset_case_order(const char* a, const char* b)
{
    int d = asset_case_compare(a, b);
    // strcmp breaks ties between names equal ignoring case, so "ABC" sorts before "abc", and the
    // order is total.
    return d ? d : strcmp(a, b);
}

// Adds one entry after the `*used` bytes of text, growing the tables as needed; 0 when memory
// ran out.
static int asset_listing_add(asset_listing* l, const dos_find* f, size_t* used, size_t* text_size, int* capacity)
{
    const char* name = f->name;
    size_t start = *used;
    size_t n = strlen(name) + 1;
    if (start + n > *text_size) {
        // Doubling the needed size keeps the number of reallocs low as names arrive.
        size_t grown = (start + n) * 2;
        char* text = (char*)realloc(l->text, grown);
        if (!text)
            return 0;
        l->text = text;
        *text_size = grown;
    }
    if (l->count == *capacity) {
        int grown = *capacity ? *capacity * 2 : 64;
        size_t* starts = (size_t*)realloc(l->starts, (size_t)grown * sizeof *starts);
        if (starts)
            l->starts = starts;
        long* sizes = starts ? (long*)realloc(l->sizes, (size_t)grown * sizeof *sizes) : nullptr;
        if (sizes)
            l->sizes = sizes;
        uint8_t* folders = sizes ? (uint8_t*)realloc(l->folders, (size_t)grown) : nullptr;
        if (!folders)
            return 0;
        l->folders = folders;
        *capacity = grown;
    }
    memcpy(l->text + start, name, n);
    *used = start + n;
    l->starts[l->count] = start;
    l->sizes[l->count] = f->size;
    // 1 marks a directory and 0 marks a file.
    l->folders[l->count] = (uint8_t)(f->is_directory != 0);
    l->count++;
    return 1;
}

int asset_listing_read(asset_listing* listing, const char* folder, const char** why)
{
    memset(listing, 0, sizeof *listing);
    *why = "";
    char pattern[DOS_PATH_MAX];
    if (!folder || snprintf(pattern, sizeof pattern, "%s\\*.*", folder) >= (int)sizeof pattern)
        return 0;
    size_t used = 0, text_size = 0;
    int capacity = 0;
    dos_find f;
    int more = dos_findfirst(pattern, &f);
    // A first find that fails takes its reason from dos_find_error. If that reason is empty, the
    // result is an empty listing and 1.
    if (!more)
        *why = dos_find_error();
    for (; more; more = dos_findnext(&f))
        if (!asset_listing_add(listing, &f, &used, &text_size, &capacity)) {
            // The loop leaves before dos_findnext reaches the end, so the search is closed here.
            dos_findclose(&f);
            *why = "out of memory";
            break;
        }
    if (!**why && listing->count)
        listing->by_case = (int*)malloc((size_t)listing->count * sizeof *listing->by_case);
    if (!**why && listing->count && !listing->by_case)
        *why = "out of memory";
    if (**why) {
        asset_listing_free(listing);
        return 0;
    }
    for (int i = 0; i < listing->count; i++)
        listing->by_case[i] = i;
    // by_case holds listing positions sorted by asset_case_order. This is the order the second
    // search in asset_listing_find relies on.
    std::sort(listing->by_case, listing->by_case + listing->count, [listing](int a, int b) {
        return asset_case_order(asset_listing_name(listing, a), asset_listing_name(listing, b)) < 0;
    });
    return 1;
}

// The length of a folder given as a path prefix, its trailing separators left out.
static int asset_folder_length(const char* folder)
{
    // Trailing separators are dropped, so "ART\\" prints as "ART" before the program adds its own
    // separator.
    int n = (int)strlen(folder);
    while (n > 0 && (folder[n - 1] == '\\' || folder[n - 1] == '/'))
        n--;
    return n;
}

void asset_name_unlisted(const char* folder, const char* why)
{
    // A null or empty why prints nothing, so the why from a successful read can be passed
    // unchecked.
    if (!why || !*why)
        return;
    fprintf(stderr, "%.*s: not listed, %s\n", asset_folder_length(folder), folder, why);
}

void asset_name_too_long(const char* folder, const char* name, size_t most)
{
    fprintf(stderr, "%.*s\\%s: not used, its name is longer than %zu characters\n", asset_folder_length(folder),
            folder, name, most);
}

void asset_name_no_room(const char* folder, const char* name)
{
    fprintf(stderr, "%.*s\\%s: not used, its path leaves no room for a name inside it\n",
            asset_folder_length(folder), folder, name);
}

size_t asset_name_room(size_t size, size_t used, size_t after)
{
    // This is the room for a name after used bytes, with after more bytes to follow and one byte
    // for the NUL, or 0. The condition keeps the unsigned subtraction from wrapping. For example,
    // size 16, used 10 and after 2 give 3; with after 6 the result is 0.
    return used < size && after < size - used ? size - 1 - used - after : 0;
}

int asset_name_join(char* path, size_t size, const char* prefix, const char* name)
{
    size_t used = strlen(prefix);
    size_t most = asset_name_room(size, used, 0);
    size_t n = strlen(name);
    // A name that is too long is reported and path is left untouched. Otherwise the prefix is
    // copied and then the name with its NUL.
    if (n > most) {
        asset_name_too_long(prefix, name, most);
        return 0;
    }
    memcpy(path, prefix, used);
    memcpy(path + used, name, n + 1);
    return 1;
}

const char* asset_listing_name(const asset_listing* listing, int i)
{
    // i is a position in the listing's own order, the same kind of value that by_case holds.
    return listing->text + listing->starts[i];
}

long asset_listing_size(const asset_listing* listing, int i)
{
    return listing->sizes[i];
}

int asset_listing_find(const asset_listing* listing, const char* name)
{
    if (!listing || !name)
        return -1;
    // The exact name first: the listing comes in byte order.
    int lo = 0, hi = listing->count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        // Binary search on strcmp, which needs the byte order the existing comment states.
        int d = strcmp(asset_listing_name(listing, mid), name);
        if (d == 0)
            return mid;
        if (d < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Else the first of the names equal ignoring case, which the case index keeps in byte order.
    lo = 0;
    hi = listing->count;
    // This finds the lower bound over the case index, comparing folded bytes only. That is its
    // primary sort key, so the search lands on the first name equal ignoring case. With "README"
    // and "Readme" listed, "readme" finds "README", which is first in byte order.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (asset_case_compare(asset_listing_name(listing, listing->by_case[mid]), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The bound may stop on a larger name, so equality is confirmed before the listing position is
    // returned.
    if (lo < listing->count && asset_name_equal(asset_listing_name(listing, listing->by_case[lo]), name))
        return listing->by_case[lo];
    return -1;
}

void asset_listing_free(asset_listing* listing)
{
    if (!listing)
        return;
    free(listing->text);
    free(listing->starts);
    free(listing->sizes);
    free(listing->folders);
    free(listing->by_case);
    // Zeroing after freeing makes a second call free only null pointers and leaves an empty
    // listing.
    memset(listing, 0, sizeof *listing);
}
