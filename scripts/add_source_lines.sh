# SPDX-License-Identifier: MIT
# Sourced by the install scripts after install_missing.sh: adds deb-src lines when there are none.
# apt-get source needs a deb-src line of the same release and mirror as the configured deb lines.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding the source lines of the configured Debian archive"
  src_list=/etc/apt/sources.list.d/snorkelvisan-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$src_list" >/dev/null
  else
    grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | $sudo tee /etc/apt/sources.list.d/snorkelvisan-src.list >/dev/null
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -q
fi
