#!/bin/sh
# Prints the Python interpreter that can run the MINPACK peer of the toolbox
# benchmark (one with scipy), installing Debian's python3-scipy when it is
# missing and the set-up runs as root; prints nothing when none is available.
for py in /usr/bin/python3 python3; do
    if "$py" -c "import scipy" >/dev/null 2>&1; then echo "$py"; exit 0; fi
done
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-scipy >/dev/null 2>&1
    if /usr/bin/python3 -c "import scipy" >/dev/null 2>&1; then echo /usr/bin/python3; exit 0; fi
fi
exit 0
