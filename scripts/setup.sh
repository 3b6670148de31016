#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need.
# Runs as root or through sudo; does nothing but a quick check when all is installed.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config git mold
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-declarative-dev qt6-webengine-dev qt6-webchannel-dev adwaita-icon-theme imagemagick
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # libraries
  zlib1g-dev libsqlite3-dev libmariadb-dev unixodbc-dev tdsodbc freetds-dev libsqliteodbc
  libsodium-dev libsecret-1-dev libjpeg-dev libxml2-dev libxslt1-dev libpcre2-dev
  libogg-dev libvorbis-dev libflac-dev libtag1-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libpulse-dev libasound2-dev libcdio-dev libcdio-paranoia-dev
  libdiscid-dev
  # optical drives and data-disc images
  libburn-dev libisofs-dev
  # tools the tests run
  mariadb-server mariadb-client sqlite3 dbus libglib2.0-bin gvfs libxml2-utils xsltproc
  python3 python3-mutagen python3-lxml python3-jellyfish ffmpeg lame flac vorbis-tools mp3gain vorbisgain sox wavpack locales mpv pcre2-utils
  musepack-tools id3v2 eyed3 pulseaudio libchromaprint-tools cuetools libcdio-utils libcue-dev
  xvfb xauth xdotool desktop-file-utils openbox x11-utils xclip
  # MPEG analysis, splitting and tempo: the libraries and the oracles the tests compare with
  libsoundtouch-dev mp3val mpg123 mp3splt bpm-tools aubio-tools shntool
  # backup archives, the legacy system database's reader, and the archive tools the tests compare with
  libzip-dev mdbtools zip unzip
  # a small tray (XEmbed) in which the tray icon's menu is tried on the virtual display
  trayer
  # portable players over libmtp, and the icon files their tests make and read back
  libmtp-dev icoutils python3-pil
  # iPods' music databases (iTunesDB, artwork, on-the-go lists)
  libgpod-dev
  # controls the player from outside over MPRIS, as desktop widgets and media keys do
  playerctl
  # another program driving the automation over the session bus (GLib's D-Bus client from Python)
  python3-gi
  # an HTTP proxy with basic authentication between the online services and their stand-ins
  tinyproxy
  # the printed reports' PDF read back as text and pixels
  poppler-utils
  # a font with Chinese and Japanese letters, for names in those scripts on the pages the tests read back
  fonts-wqy-microhei
  # the ISO tools that read the data discs' images back
  genisoimage xorriso
  # the web service's HTTP server
  libcpp-httplib-dev
)

# Locales the tests switch the program to (date and number forms).
test_locales=(de_DE fr_FR hu_HU)
make_locales() {
  local have
  have=$(locale -a 2>/dev/null || true)
  for l in "${test_locales[@]}"; do
    [[ $'\n'$have$'\n' == *$'\n'$l.utf8$'\n'* ]] || $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
  done
}

# One query for all packages: the check runs before every test and every start of the program.
# The comparison stays inside bash: a program started per package cost a tenth of a second.
declare -A installed=()
while read -r state name; do
  [ "$state" = installed ] && installed[$name]=1
done < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -eq 0 ]; then
  make_locales
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The package lists may be missing or stale on a fresh machine.
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
make_locales
