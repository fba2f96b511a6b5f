#!/usr/bin/env bash
# scripts/setup against a fake machine (dpkg-query, apt-get, locale and sudo on the PATH): a
# package of a pair "a | b" is satisfied by either one, so the desktop's LibreOffice Writer and
# Calc stay and nothing is installed; what is missing goes to apt-get with --no-remove; an
# install that would remove a package the machine has ends in French and removes nothing.
set -euo pipefail
setup=$1
faux=$(mktemp -d)
trap 'rm -rf "$faux"' EXIT
mkdir -p "$faux/bin"
cat >"$faux/bin/dpkg-query" <<'F'
#!/usr/bin/env bash
p=${@: -1}
grep -qx "$p" "$FAUX/installes" && printf 'install ok installed'
exit 0
F
cat >"$faux/bin/apt-get" <<'F'
#!/usr/bin/env bash
echo "$*" >>"$FAUX/apt.log"
if [[ " $* " == *" install "* ]]; then
  for p in "$@"; do
    if grep -qx "$p" "$FAUX/conflits" 2>/dev/null; then
      [[ " $* " == *" --no-remove "* ]] && { echo "E: Packages need to be removed but remove is disabled." >&2; exit 100; }
      echo "removing the twin of $p" >>"$FAUX/enleves"
    fi
  done
fi
exit 0
F
printf '#!/usr/bin/env bash\necho fr_FR.utf8\n' >"$faux/bin/locale"
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$faux/bin/sudo"
chmod +x "$faux/bin/"*
cat >"$faux/paquets" <<'F'
# a comment
alpha
libreoffice-writer-nogui | libreoffice-writer
libreoffice-calc-nogui | libreoffice-calc
beta  # a comment after it
F
export FAUX=$faux ORV_PACKAGES=$faux/paquets PATH=$faux/bin:$PATH
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

# The desktop's twins installed: nothing to do.
printf 'alpha\nbeta\nlibreoffice-writer\nlibreoffice-calc\n' >"$faux/installes"
"$setup" >"$faux/sortie" 2>&1 || echec "setup failed: $(cat "$faux/sortie")"
[ ! -e "$faux/apt.log" ] || echec "apt-get ran: $(cat "$faux/apt.log")"

# Missing: the first of each pair, and the plain ones, never a removal.
printf 'alpha\n' >"$faux/installes"
"$setup" >"$faux/sortie" 2>&1 || echec "setup failed: $(cat "$faux/sortie")"
grep -q -- "install .*--no-remove libreoffice-writer-nogui libreoffice-calc-nogui beta" "$faux/apt.log" \
  || echec "unexpected install: $(cat "$faux/apt.log")"

# An install that needs a removal: told in French, nothing removed.
rm -f "$faux/apt.log"
echo libreoffice-writer-nogui >"$faux/conflits"
if "$setup" >"$faux/sortie" 2>&1; then echec "setup succeeded"; fi
grep -q "rien n'a été enlevé" "$faux/sortie" || echec "no French message: $(cat "$faux/sortie")"
[ ! -e "$faux/enleves" ] || echec "a package was removed"
echo "setup : paquets gardés"
