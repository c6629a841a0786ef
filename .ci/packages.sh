# Sourced by the CI scripts: install_missing PACKAGE... installs the Debian
# packages that are not installed yet, updating the package lists only when
# something is missing (a fresh machine has none, a warm one needs no network).
#
# The steps of .ci/run install concurrently, and apt runs one at a time: the
# installations take turns on a lock (CI_APT_LOCK), the package lists are
# updated once per run of .ci/run, and apt waits for a dpkg lock that anything
# else on the machine holds instead of failing at once.
ci_apt_lock=${CI_APT_LOCK:-/tmp/tsukuru-ci-apt.lock}

# Whether PACKAGE is installed: dpkg -s also answers for a package that was
# removed and left its configuration files behind.
package_installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

install_missing() {
    local missing=() p
    for p in "$@"; do
        package_installed "$p" || missing+=("$p")
    done
    [ "${#missing[@]}" -gt 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing Debian packages: ${missing[*]}" >&2
        echo "  install them: sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
    (
        flock 9
        # Another step may have installed some of them while this one waited.
        local still_missing=()
        for p in "${missing[@]}"; do
            package_installed "$p" || still_missing+=("$p")
        done
        [ "${#still_missing[@]}" -gt 0 ] || exit 0
        local apt=(command apt-get -q -o DPkg::Lock::Timeout=600)
        local updated=${CI_RUN_DIR:+$CI_RUN_DIR/apt-lists-updated}
        if [ -z "$updated" ] || [ ! -e "$updated" ]; then
            DEBIAN_FRONTEND=noninteractive "${apt[@]}" update
            [ -z "$updated" ] || : >"$updated"
        fi
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y "${still_missing[@]}"
    ) 9>"$ci_apt_lock"
}

# ci_apt_get ARGUMENT...: apt-get on the same terms, for a command that calls
# it itself (the README's) and for installing and removing the project's own
# packages (apt-get install ./NAME.deb rather than dpkg -i, which would fail
# at once on a lock held elsewhere).
ci_apt_get() {
    (
        flock 9
        DEBIAN_FRONTEND=noninteractive command apt-get -o DPkg::Lock::Timeout=600 "$@"
    ) 9>"$ci_apt_lock"
}
