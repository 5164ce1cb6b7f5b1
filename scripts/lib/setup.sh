# Shared by the project's scripts: installs missing Debian packages and
# locales, as root or through sudo.

velmoric_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "needs root or sudo to run: $*" >&2
    return 1
  fi
}

# velmoric_install PACKAGE...: installs those of the packages that are missing.
velmoric_install() {
  # Elsewhere than on Debian the tools must already be there.
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    velmoric_as_root apt-get update
    velmoric_as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# velmoric_locale NAME.UTF-8: generates the locale unless it is there.
velmoric_locale() {
  local name=$1 normal
  normal=$(echo "${name}" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  if ! locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "${normal}"; then
    echo "Generating the locale ${name}"
    velmoric_as_root localedef -i "${name%%.*}" -f UTF-8 "${name}"
  fi
}
