# Sourced by the CI scripts: readme_command NAME prints the command of the
# README's fenced block that follows the marker <!-- NAME command --> (play
# or test), as a reader would paste it.
readme_command() {
    local marker="<!-- $1 command -->"
    awk -v marker="$marker" '
        $0 == marker { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        found && inside { print; exit }
    ' README.md
}
