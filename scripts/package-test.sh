#!/usr/bin/env bash
# Builds the Debian package and uses it as a center would: installs it with
# dpkg (apt bringing what it depends on), starts the installed client on a
# display of its own until its login window shows (the picture is kept in
# build/installed-login.png), runs the installed nuri-admin, and removes the
# package again.
set -euo pipefail
cd "$(dirname "$0")/.."
# the window titles are Korean: a UTF-8 locale even where the caller has none
export LANG="${LANG:-C.UTF-8}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "package test skipped: installing needs root or sudo"
    exit 0
  fi
  SUDO="sudo"
fi

(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/nurisales_*.deb | head -n1)
echo "package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
if echo "$depends" | tr ',' '\n' | awk '{print $1}' | grep -Eqx -- '.*-dev|gcc(-[0-9]+)?|g\+\+(-[0-9]+)?|cmake|ninja-build|build-essential|pkg-config'; then
  echo "the package depends on build tools"; exit 1
fi
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/nurisales ./usr/bin/nuri-admin ./usr/share/applications/com.nuri.nurisales.desktop \
         ./usr/share/metainfo/com.nuri.nurisales.metainfo.xml ./usr/share/man/man1/nuri-admin.1.gz \
         ./usr/share/icons/hicolor/256x256/apps/nurisales.png ./usr/share/nurisales/nurisales-defaults.ini; do
  echo "$contents" | grep -q " $f\$" || { echo "missing from the package: $f"; exit 1; }
done
command -v desktop-file-validate >/dev/null && desktop-file-validate packaging/com.nuri.nurisales.desktop
command -v appstreamcli >/dev/null && appstreamcli validate --no-net --pedantic build/packaging/com.nuri.nurisales.metainfo.xml

home=$(mktemp -d /tmp/nuri-home.XXXXXX)
cleanup() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q nurisales >/dev/null 2>&1 || true
  rm -rf "$home"
}
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive
$SUDO dpkg -i "$deb" >/dev/null 2>&1 || $SUDO apt-get install -f -y -q --no-install-recommends >/dev/null
dpkg-query -W -f='${Status}\n' nurisales | grep -q 'install ok installed'

/usr/bin/nuri-admin --help | grep -q 'import DIR'
man -w nuri-admin >/dev/null 2>&1 || test -f /usr/share/man/man1/nuri-admin.1.gz

# the first start makes the embedded demo database, then asks for the login
# (on the X display of its own, whatever platform the tests ran on)
shot="$PWD/build/installed-login.png"
rm -f "$shot"
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QT_QPA_PLATFORM HOME="$home" \
  xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    /usr/bin/nurisales & pid=$!
    "$1" 로그인 "$2" 180; rc=$?
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    exit $rc' _ "$PWD/build/tools/nuri-grab" "$shot"
test -s "$shot"
test -f "$home/.local/share/Nuri/nurisales/nuri.db"
echo "installed client reached its login window: $shot"

$SUDO apt-get remove -y -q nurisales >/dev/null
test ! -e /usr/bin/nurisales
echo "package installed, started and removed"
