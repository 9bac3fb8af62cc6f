#!/usr/bin/env bash
# scripts/install-deps.sh while another program holds the package lock (the system's updater at
# first boot): it says so, waits until the lock is free, and hands apt a wait of its own for the
# moment between its look and apt's. And with another architecture's packages (the arm64
# group's PACKAGE:arm64): it adds that architecture to dpkg before apt looks for packages, once,
# and not when dpkg has it already. apt, dpkg, dpkg-query and lslocks are stand-ins that log what
# they are asked; nothing is installed.
set -u
here=$(dirname "$(realpath "$0")")
source "$here/../lib/window_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'END'
#!/bin/sh
exit 1
END
# The lock is held for the first three looks, then free.
cat >"$work/bin/lslocks" <<END
#!/bin/sh
n=\$(cat "$work/looks" 2>/dev/null || echo 0)
echo \$((n + 1)) >"$work/looks"
[ "\$n" -lt 3 ] && echo "unattended-upgr  4242 /var/lib/dpkg/lock-frontend"
exit 0
END
cat >"$work/bin/apt-get" <<END
#!/bin/sh
echo "\$* (looks so far: \$(cat "$work/looks" 2>/dev/null || echo 0))" >>"$work/apt.log"
END
cat >"$work/bin/sudo" <<'END'
#!/bin/sh
exec "$@"
END
chmod +x "$work/bin/"*

PATH="$work/bin:$PATH" "$here/../../scripts/install-deps.sh" xscreensaver >"$work/out" 2>&1
status=$?
check "install-deps ends with 0 ($status)" test "$status" = 0
check "it says who holds the lock and that it waits" \
    grep -q 'unattended-upgr (process 4242) holds the package lock; waiting' "$work/out"
check "apt runs only once the lock is free" \
    bash -c "! grep -q 'looks so far: [0-3])' '$work/apt.log'"
check "every apt-get waits for the lock itself too" \
    bash -c "[ \$(grep -c . '$work/apt.log') = 2 ] && ! grep -v 'DPkg::Lock::Timeout=' '$work/apt.log'"
if [ "$failures" -gt 0 ]; then
    echo "---- install-deps said"; cat "$work/out"
    echo "---- apt-get was called as"; cat "$work/apt.log" 2>/dev/null
fi

# The lock is free from here on; dpkg knows the foreign architectures listed in $work/foreign.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/lslocks"
cat >"$work/bin/dpkg" <<END
#!/bin/sh
case "\$1" in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) cat "$work/foreign" ;;
--add-architecture) echo "dpkg \$*" >>"$work/calls"; echo "\$2" >>"$work/foreign" ;;
esac
END
cat >"$work/bin/apt-get" <<END
#!/bin/sh
echo "apt-get \$*" >>"$work/calls"
END
chmod +x "$work/bin/"*
multiarch_failures=$failures
for known in "" arm64; do
    echo "$known" >"$work/foreign"
    rm -f "$work/calls"
    PATH="$work/bin:$PATH" "$here/../../scripts/install-deps.sh" arm64 >"$work/out" 2>&1
    status=$?
    check "install-deps arm64 ends with 0 (${known:-no} foreign architecture known; $status)" \
        test "$status" = 0
    if [ -z "$known" ]; then
        check "  it adds arm64 to dpkg once, before apt-get update" bash -c "
            [ \$(grep -c '^dpkg --add-architecture' '$work/calls') = 1 ] &&
            head -n 2 '$work/calls' | tr '\n' ' ' | grep -q '^dpkg --add-architecture arm64 apt-get .*update'"
    else
        check "  it leaves dpkg's architectures alone" bash -c "! grep -q '^dpkg --add' '$work/calls'"
    fi
    check "  apt-get installs the arm64 libraries" grep -q 'install .*qt6-base-dev:arm64' "$work/calls"
    if [ "$failures" -gt "$multiarch_failures" ]; then
        echo "---- install-deps said"; cat "$work/out"
        echo "---- calls"; cat "$work/calls" 2>/dev/null
        multiarch_failures=$failures
    fi
done
exit $((failures > 0))
