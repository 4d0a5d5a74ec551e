#!/usr/bin/python3
"""Independent reader and writer of Ferrolyzer project files (.frzprj).

  projectcheck.py dump <project>          print the project's contents as JSON
  projectcheck.py make <project> <contents.json>   write a project from a JSON description

Only the Python standard library is used: configparser for the INI form,
base64 and zlib for the "Data" values (a 4-byte big-endian size followed by a
zlib stream). File contents travel as hexadecimal text in the JSON.
"""
import base64
import configparser
import json
import struct
import sys
import zlib


def unquote(value):
    """Undoes the quoting of the INI writer: "..." with \\" and \\\\ escapes."""
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        out, i, inner = [], 0, value[1:-1]
        while i < len(inner):
            c = inner[i]
            if c == '\\' and i + 1 < len(inner):
                i += 1
                c = {'n': '\n', 't': '\t', 'r': '\r'}.get(inner[i], inner[i])
            out.append(c)
            i += 1
        return ''.join(out)
    return value


def decode(text):
    raw = base64.b64decode(text, validate=True)
    size = struct.unpack('>I', raw[:4])[0]
    data = zlib.decompress(raw[4:])
    if len(data) != size:
        raise ValueError('size header %d, data %d' % (size, len(data)))
    return data


def read_array(cp, name, keys):
    sect = cp[name]
    n = int(sect['size'])
    entries = []
    for i in range(1, n + 1):
        entry = {}
        for k in keys:
            key = '%d\\%s' % (i, k)
            entry[k] = unquote(sect[key]) if key in sect else None
        entries.append(entry)
    return entries


def dump(path):
    cp = configparser.ConfigParser(interpolation=None, strict=False)
    cp.optionxform = str
    with open(path, encoding='utf-8') as f:
        cp.read_file(f)
    out = {'project': {k: unquote(v) for k, v in cp['Project'].items()}}
    out['configFiles'] = [
        {'name': e['Name'], 'data': None if e['Data'] is None else decode(e['Data']).hex()}
        for e in read_array(cp, 'ConfigFiles', ['Name', 'Data'])]
    out['views'] = [e['ObjectName'] for e in read_array(cp, 'Views', ['ObjectName'])]
    out['extraFiles'] = [
        {'path': e['Path'], 'name': e['Name'],
         'data': None if e['Data'] is None else decode(e['Data']).hex()}
        for e in read_array(cp, 'ExtraFiles', ['Path', 'Name', 'Data'])]
    out['layout'] = {k: base64.b64decode(unquote(v), validate=True).hex()
                     for k, v in cp['Layout'].items()}
    json.dump(out, sys.stdout)


def encode(data):
    return base64.b64encode(struct.pack('>I', len(data)) + zlib.compress(data, 9)).decode('ascii')


def make(path, contents_path):
    with open(contents_path, encoding='utf-8') as f:
        contents = json.load(f)
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    cp['Project'] = {'Name': 'handmade', 'Version': '1', 'AppVersion': contents.get('appVersion', 'v3.3')}
    sect = {}
    for i, e in enumerate(contents['configFiles'], 1):
        sect['%d\\Name' % i] = e['name']
        sect['%d\\Data' % i] = encode(bytes.fromhex(e['data']))
    sect['size'] = str(len(contents['configFiles']))
    cp['ConfigFiles'] = sect
    sect = {}
    for i, e in enumerate(contents['extraFiles'], 1):
        sect['%d\\Path' % i] = e['path']
        sect['%d\\Name' % i] = e['name']
        sect['%d\\Data' % i] = encode(bytes.fromhex(e['data']))
    sect['size'] = str(len(contents['extraFiles']))
    cp['ExtraFiles'] = sect
    sect = {'%d\\ObjectName' % i: v for i, v in enumerate(contents['views'], 1)}
    sect['size'] = str(len(contents['views']))
    cp['Views'] = sect
    with open(path, 'w', encoding='utf-8') as f:
        cp.write(f)


if __name__ == '__main__':
    if sys.argv[1] == 'dump':
        dump(sys.argv[2])
    elif sys.argv[1] == 'make':
        make(sys.argv[2], sys.argv[3])
    else:
        sys.exit('unknown command')
