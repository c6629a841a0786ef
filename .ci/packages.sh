# Sourced by the CI scripts: install_missing PACKAGE... installs the Debian
# packages that are not installed yet, updating the package lists only when
# something is missing (a fresh machine has none, a warm one needs no network).
install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
    fi
}
