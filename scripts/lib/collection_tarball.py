#!/usr/bin/python3
# Rewrites a tarball `ansible-galaxy collection build` made so that two
# builds of one commit give the same bytes: its files in name order (in
# FILES.json too, whose checksum MANIFEST.json carries), every time stamp
# the commit's, no build time in the gzip header. What is inside stays as
# ansible-galaxy put it, so `ansible-galaxy collection install` checks it
# as before.
#
#   collection_tarball.py TARBALL SOURCE_DATE_EPOCH

import gzip
import hashlib
import io
import json
import sys
import tarfile


def rewritten(members, epoch):
    """The tarball's (TarInfo, bytes or None) pairs in a fixed order."""
    by_name = dict((info.name, (info, data)) for info, data in members)
    files = json.loads(by_name['FILES.json'][1])
    files['files'].sort(key=lambda entry: entry['name'])
    files_json = json.dumps(files, indent=True).encode()
    manifest = json.loads(by_name['MANIFEST.json'][1])
    manifest['file_manifest_file']['chksum_sha256'] = hashlib.sha256(files_json).hexdigest()
    manifest_json = json.dumps(manifest, indent=True).encode()
    by_name['FILES.json'] = (by_name['FILES.json'][0], files_json)
    by_name['MANIFEST.json'] = (by_name['MANIFEST.json'][0], manifest_json)
    order = ['MANIFEST.json', 'FILES.json'] + sorted(
        name for name in by_name if name not in ('MANIFEST.json', 'FILES.json'))
    for name in order:
        info, data = by_name[name]
        info.mtime = epoch
        info.uid = info.gid = 0
        info.uname = info.gname = ''
        if data is not None:
            info.size = len(data)
        yield info, data


def main():
    path, epoch = sys.argv[1], int(sys.argv[2])
    with tarfile.open(path, 'r:gz') as source:
        members = [(info, source.extractfile(info).read() if info.isfile() else None)
                   for info in source.getmembers()]
    output = io.BytesIO()
    with gzip.GzipFile(filename='', mode='wb', fileobj=output, mtime=0) as packed:
        with tarfile.open(fileobj=packed, mode='w', format=tarfile.GNU_FORMAT) as target:
            for info, data in rewritten(members, epoch):
                target.addfile(info, io.BytesIO(data) if data is not None else None)
    with open(path, 'wb') as result:
        result.write(output.getvalue())


if __name__ == '__main__':
    main()
