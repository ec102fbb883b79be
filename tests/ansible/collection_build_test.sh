#!/usr/bin/env bash
# The collection as a user meets it: ansible-doc shows every module with its
# examples and return values, every file compiles, galaxy.yml carries the
# project's version, `ansible-galaxy collection build` makes a tarball of
# the plugins without the tests, and the README's "Many subnets" section
# holds the site playbook the playbook tests run.
#
#   collection_build_test.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
source_dir=$1
project_version=$2
collection=$source_dir/ansible_collections/vorlanth/clocks
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch ANSIBLE_COLLECTIONS_PATH=$source_dir ANSIBLE_LOCAL_TEMP=$scratch/tmp
export PYTHONDONTWRITEBYTECODE=1
failed=0
fail() { echo "FAILED: $*"; failed=1; }

for module in "$collection"/plugins/modules/*.py; do
  name=$(basename "$module" .py)
  doc=$(ansible-doc -t module "vorlanth.clocks.$name" 2>&1) || fail "ansible-doc $name: $doc"
  for heading in EXAMPLES: 'RETURN VALUES:' 'OPTIONS (= is mandatory):' port_retries; do
    grep -qF -- "$heading" <<<"$doc" || fail "ansible-doc $name shows no $heading"
  done
  ansible-doc -M "$collection/plugins/modules" "$name" >/dev/null 2>&1 ||
    fail "ansible-doc -M does not show $name"
done

while IFS= read -r -d '' file; do
  /usr/bin/python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read(), sys.argv[1])' \
    "$file" || fail "$file does not compile"
done < <(find "$collection" -name '*.py' -print0)

version=$(sed -n 's/^version: *//p' "$collection/galaxy.yml")
[[ $version == "$project_version.0" ]] ||
  fail "galaxy.yml's version $version is not the project's $project_version"

(cd "$collection" && ansible-galaxy collection build --output-path "$scratch" >/dev/null) ||
  fail "ansible-galaxy collection build"
tarball=$scratch/vorlanth-clocks-$version.tar.gz
if [[ -f $tarball ]]; then
  contents=$(tar -tzf "$tarball")
  for file in plugins/modules/clock_plan.py plugins/module_utils/vorlanth_cli.py \
    meta/runtime.yml playbooks/site.yml MANIFEST.json; do
    grep -qxF "$file" <<<"$contents" || fail "the tarball has no $file"
  done
  ! grep -q __pycache__ <<<"$contents" || fail "the tarball holds compiled files"
else
  fail "no $tarball"
fi

# The README's playbook is the one the tests run, word for word.
section=$(sed -n '/^## Many subnets/,/^## /p' "$source_dir/README.md" | sed 's/^    //')
playbook=$(sed -n '/^- name: Set up/,$p' "$collection/playbooks/site.yml")
[[ -n $playbook && $section == *"$playbook"* ]] ||
  fail "README.md's Many subnets section does not show playbooks/site.yml as it is"
exit $failed
