# Sourced by the CI scripts after lib.sh: readme_command NAME prints the
# command of the README's fenced block that follows the marker
# <!-- NAME command --> (play or test), as a reader would paste it.
readme_command() {
    local marker="<!-- $1 command -->"
    awk -v marker="$marker" '
        $0 == marker { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        found && inside { print; exit }
    ' README.md
}

# ran_the_suite LOG: the test command's output in LOG holds CTest's
# summary of a whole run that passed, so that a command which stopped
# short of the tests (or ran none) does not pass for one that ran them.
ran_the_suite() {
    grep -Eq '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$1" ||
        fail "the README's test command ran no passing suite (see $1)"
}
