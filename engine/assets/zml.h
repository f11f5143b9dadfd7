// zml.h -- material files: "key = value" text lines applied to a material slot, the folder
// of material files read at start-up, and the line and key handling that mesh material
// files share.
#pragma once
#include <cstdio>

struct material;

constexpr int ZML_LINE_MAX = 255;   // a longer line is read as several
// The largest material text read: a few lines for each of the 768 materials, with room to
// spare; a larger file is refused unread.
constexpr long ZML_FILE_MAX = 1L << 20;

// Applies one material file to the slot; 0 only when the file does not open.
int zml_parse_file(const char* path, int index);
// Applies every assts\matl\*.zml to the material of its name, or to a new one.
void mat_load_zml_dir();

// Reads the next line (at most ZML_LINE_MAX characters) into line[ZML_LINE_MAX + 1].
int zml_read_line(FILE* f, char* line);
// Trims the line, drops comment lines and cuts a trailing '#' comment: the text left, or
// null for a blank or comment line.
char* zml_clean_line(char* line);
// Splits a cleaned line at its first '=' into trimmed key and value; 0 when there is none.
int zml_split(char* line, char** key, char** value);
// Applies a key whose conversion both file dialects share; 0 when the key is not one of them.
int zml_apply_common(material* m, const char* key, const char* value);
// Applies a flag word both dialects share (opaque, sky, twosided, hair, liquid, caustics,
// aniso); 0 when the word is not one of them.
int zml_flag_shared(material* m, const char* word);
// Calls word_fn for each word of a flag list (lower-cased, split at blanks, ',' and '|').
void zml_for_each_flag(const char* value, void (*word_fn)(material*, const char*, void*), material* m,
                       void* context);
