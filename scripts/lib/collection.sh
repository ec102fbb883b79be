# The Ansible collection vorlanth.clocks (ansible_collections/vorlanth/clocks)
# as the release's tarball. Sourced by scripts/package.sh.

# collection_version VERSION prints the release's version as the collection
# version Ansible takes (X.Y.Z, what follows + kept): 0.2 is 0.2.0, and
# 0.2+git20261221.c344a2b is 0.2.0+git20261221.c344a2b.
collection_version() {
  local base=${1%%+*}
  local rest=${1#"$base"}
  [[ $base == *.*.* ]] || base=$base.0
  echo "$base$rest"
}

# build_collection DIR VERSION builds DIR/vorlanth-clocks-VERSION.tar.gz
# (named by the release's version, as the release's other files are, so
# that a release of the same version keeps it; inside, the collection
# version), the same bytes from every clone of a commit (SOURCE_DATE_EPOCH
# is the commit's time).
build_collection() {
  local dir=$1 version work
  version=$(collection_version "$2")
  work=$(mktemp -d)
  cp -r ansible_collections/vorlanth/clocks "$work/clocks"
  sed -i "s/^version: .*/version: $version/" "$work/clocks/galaxy.yml"
  PYTHONDONTWRITEBYTECODE=1 ansible-galaxy collection build "$work/clocks" \
    --output-path "$work" >/dev/null
  python3 scripts/lib/collection_tarball.py "$work/vorlanth-clocks-$version.tar.gz" \
    "$SOURCE_DATE_EPOCH"
  cp "$work/vorlanth-clocks-$version.tar.gz" "$dir/vorlanth-clocks-$2.tar.gz"
  rm -rf "$work"
  echo "built: $dir/vorlanth-clocks-$2.tar.gz"
}
