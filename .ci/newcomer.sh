#!/usr/bin/env bash
# The README's two commands as a newcomer meets them: on a fresh, minimal
# Debian 12 (no sudo, no package lists, no locale), as root and then as a user
# with sudo. Each runs the play command in a terminal up to the game's first
# screen, where Q and a key end it, and then the test command as written:
# the play command first, on the fresh system, so that what the test command
# installs cannot stand in for anything the play command lacks.
#
# Needs root (mmdebstrap, chroot, mounts) and Debian's mirror. Everything it
# makes lies in build-newcomer/ and is removed at the end.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "newcomer: needs root for mmdebstrap and chroot" >&2
    exit 1
fi

install_missing mmdebstrap util-linux
source .ci/readme.sh
play_command=$(readme_command play)
test_command=$(readme_command test)
if [ -z "$play_command" ] || [ -z "$test_command" ]; then
    echo "newcomer: the README's play or test command is missing" >&2
    exit 1
fi

work=$PWD/build-newcomer
base=$work/base
steps_timeout=${NEWCOMER_TIMEOUT:-1800}

mounted=()
# Unmounts what was mounted, innermost first; the tree is removed only when
# nothing is mounted in it any more, so that no host device is ever deleted.
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" 2>/dev/null || true
    done
    mounted=()
    if grep -q " $work/" /proc/self/mounts; then
        echo "newcomer: still mounted under $work; left in place" >&2
        return
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

rm -rf --one-file-system "$work"
mkdir -p "$work"

echo "-- a minimal Debian 12"
mkdir -p "$work/tmp"
TMPDIR=$work/tmp mmdebstrap --quiet --variant=minbase --mode=root bookworm "$base"

# A fresh root file system, with the clone's tracked files in HOME.
make_root() {
    local root=$1 home=$2 owner=$3
    cp -a "$base" "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mkdir -p "$root$home/tsukuru"
    git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$root$home/tsukuru"
    chroot "$root" chown -R "$owner" "$home"
    for fs in proc sys dev dev/pts; do
        mount --bind "/$fs" "$root/$fs"
        mounted+=("$root/$fs")
    done
}

# Runs a command line in the root file system as the user, in the clone, with
# the environment of a fresh login: no locale, nothing of this machine's.
inside() {
    local root=$1 user=$2 home=$3 command=$4
    timeout "$steps_timeout" chroot --userspec="$user:$user" "$root" env -i HOME="$home" USER="$user" TERM=xterm \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd \"\$HOME/tsukuru\" && $command"
}

# The play command in a terminal (script): once the first status line shows,
# Q quits and a key answers the exit prompt.
play() {
    local root=$1 user=$2 home=$3
    local keys=$work/keys-$user log=$work/play-$user.log status=0
    rm -f "$keys"
    mkfifo "$keys"
    exec 9<>"$keys"
    timeout "$steps_timeout" chroot --userspec="$user:$user" "$root" env -i HOME="$home" \
        USER="$user" TERM=xterm PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        script -qec "cd \"\$HOME/tsukuru\" && $play_command" /dev/null <&9 >"$log" 2>&1 &
    local pid=$! waited=0
    until grep -q 'EXパワー:7' "$log"; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge "$steps_timeout" ]; then
            break
        fi
        sleep 1
        waited=$((waited + 1))
    done
    sleep 1 # the game shows its screen, then waits for a key
    printf 'Q' >&9
    sleep 1
    printf 'k' >&9
    wait "$pid" || status=$?
    exec 9>&-
    if [ "$status" -ne 0 ] || ! grep -q '進み具合:0 残り時間:20時間 EXパワー:7' "$log" ||
        ! grep -q 'press any key to exit.' "$log"; then
        echo "newcomer: the play command as $user failed (status $status):" >&2
        tail -n 40 "$log" >&2
        return 1
    fi
    echo "play command as $user: the game started and ended with Q (status 0)"
}

check_as() {
    local root=$1 user=$2 home=$3
    echo "-- the play command as $user"
    play "$root" "$user" "$home"
    echo "-- the test command as $user"
    inside "$root" "$user" "$home" "$test_command" 2>&1 | tee "$work/test-$user.log"
    ran_the_suite "$work/test-$user.log"
}

echo "-- as root, without sudo"
make_root "$work/root" /root root:root
if chroot "$work/root" sh -c 'command -v sudo' >/dev/null; then
    echo "newcomer: the fresh system has sudo" >&2
    exit 1
fi
check_as "$work/root" root /root

echo "-- as a user with sudo"
# sudo for the user, then the package lists emptied again, as a fresh system
# has them.
chroot "$base" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q sudo >/dev/null &&
    useradd --create-home --shell /bin/bash player &&
    echo "player ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/player &&
    chmod 0440 /etc/sudoers.d/player &&
    apt-get clean && rm -rf /var/lib/apt/lists/*'
make_root "$work/user" /home/player player:player
check_as "$work/user" player /home/player

echo "newcomer: both commands work on a fresh Debian 12, as root and as a user with sudo"
