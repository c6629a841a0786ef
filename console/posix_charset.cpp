// Which character set the user's terminal expects: code page 932 under a
// Shift_JIS locale, UTF-8 otherwise.
#include "posix_console.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The locale the user asked for, by the usual order of precedence.
const char *requested_locale() {
    static const char *const VARIABLES[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char *variable : VARIABLES) {
        const char *value = getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return nullptr;
}

} // namespace

// The names of Shift_JIS and of the sets built on it, whose terminals take
// the same two-byte codes: glibc's SHIFT_JISX0213 charmap, and the PC
// variant (code page 932) under the names of Windows, Java and Solaris.
bool names_shift_jis(const char *codeset) {
    static const char *const NAMES[] = {"shiftjis", "sjis",       "shiftjisx0213", "cp932",
                                        "ms932",    "windows31j", "mskanji",       "pck"};
    char folded[32];
    size_t length = 0;
    for (const char *c = codeset; *c != '\0' && *c != '@'; c++) {
        if (*c == '-' || *c == '_') {
            continue;
        }
        if (length + 1 == sizeof folded) {
            return false;
        }
        folded[length++] = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    folded[length] = '\0';
    for (const char *name : NAMES) {
        if (strcmp(folded, name) == 0) {
            return true;
        }
    }
    return false;
}

// The locale is taken only to ask for its character set; everything else
// runs in the "C" locale. A locale that is asked for but not installed here
// still names its character set after the '.' (ja_JP.SJIS), and its user's
// terminal expects that.
bool locale_is_cp932() {
    bool found = false;
    if (setlocale(LC_CTYPE, "") != nullptr) {
        const char *codeset = nl_langinfo(CODESET);
        found = codeset != nullptr && names_shift_jis(codeset);
    } else if (const char *name = requested_locale()) {
        const char *dot = strchr(name, '.');
        found = dot != nullptr && names_shift_jis(dot + 1);
    }
    setlocale(LC_CTYPE, "C");
    return found;
}
