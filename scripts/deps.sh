#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  libsqlite3-dev libpq-dev libsodium-dev libxlsxwriter-dev libfreexl-dev
  libminizip-dev libcurl4-openssl-dev libbenchmark-dev qtkeychain-qt6-dev
  postgresql postgresql-client openssl pgbouncer
  fonts-nanum fonts-nanum-coding
  xvfb xauth x11-utils poppler-utils python3-pyftpdlib
  dpkg-dev appstream desktop-file-utils man-db
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
