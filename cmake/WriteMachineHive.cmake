# Writes the machine-wide settings hive of an installation: the maker key with "InstallDir", the product key,
# and Preferences "BuildType". Usage: cmake -D OUT=<file> -D INSTALL_DIR=<folder> -P WriteMachineHive.cmake
string(REPLACE "\\" "\\\\" _dir "${INSTALL_DIR}")
string(REPLACE "\"" "\\\"" _dir "${_dir}")
if(NOT _dir MATCHES "/$")
  set(_dir "${_dir}/")
endif()
file(WRITE "${OUT}.tmp" "; Tavrin registry hive 1
[SOFTWARE\\\\Corvalenti Software]
\"InstallDir\"=sz:\"${_dir}\"
[SOFTWARE\\\\Corvalenti Software\\\\Tavrin 7]
[SOFTWARE\\\\Corvalenti Software\\\\Tavrin 7\\\\Preferences]
\"BuildType\"=dword:00000000
; end of hive
")
file(RENAME "${OUT}.tmp" "${OUT}")
