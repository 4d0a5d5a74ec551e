#!/usr/bin/env bash
# Installs the Debian packages Ferrolyzer needs to build, run and test.
# Idempotent: does nothing when every package is already installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5serialport5-dev
  libqcustomplot-dev zlib1g-dev libdeflate-dev libbenchmark-dev libssl-dev
  qttranslations5-l10n xvfb xauth fonts-noto-cjk python3-can python3-canmatrix python3-scapy
  srecord python3-intelhex python3-crcmod openssl
  socat python3-pymodbus python3-serial-asyncio python3-cryptography
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2; exit 1
  fi
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
