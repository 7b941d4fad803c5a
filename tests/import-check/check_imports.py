#!/usr/bin/env python3
"""Reads Windows programs' import tables and refuses what Windows XP lacks.

    check_imports.py --objdump OBJDUMP --arch x86|x64 --allow-list FILE EXE...

Wine's DLLs export everything whatever Windows version they pretend to be, so
a program that starts under Wine may still be refused by the Windows XP
loader. This reads what each program imports (objdump -p) and fails on:
  - a DLL or a function that the allow-list does not admit for the
    architecture (the list holds what Windows XP SP3 x86 and Windows XP x64 /
    Server 2003 x64 export, each entry with where that is documented);
  - an import by ordinal, or a delay-loaded import (neither is listed);
  - a PE subsystem version above 5.1 (x86) or 5.2 (x64), which the XP loader
    refuses;
  - an objdump output without an import table, so that a change in its format
    cannot make the check pass by reading nothing;
  - with --version, a program whose embedded manifest is missing, is not
    well-formed XML, or names another processor architecture (x86 or amd64:
    Windows refuses to start a program whose manifest names the wrong one) or
    another version than the build's.
The last line is "ok" or "refused: <the refused items, comma-separated>".
"""
import argparse
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

MAX_SUBSYSTEM = {"x86": (5, 1), "x64": (5, 2)}
MANIFEST_ARCH = {"x86": "x86", "x64": "amd64"}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"


def read_allow_list(path, arch):
    """{dll (lower case): set of function names} admitted for arch."""
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            # DLL  FUNCTION  ARCHES  NOTE...   (ARCHES: x86, x64 or x86,x64)
            fields = line.split(None, 3)
            if len(fields) < 4:
                sys.exit(f"{path}:{number}: want DLL FUNCTION ARCHES NOTE")
            dll, function, arches = fields[0].lower(), fields[1], fields[2].split(",")
            if any(a not in MAX_SUBSYSTEM for a in arches):
                sys.exit(f"{path}:{number}: unknown architecture in {fields[2]}")
            functions = allowed.setdefault(dll, set())
            if arch in arches:
                functions.add(function)
    return allowed


def read_imports(text):
    """(subsystem version, {dll: [names]}, [problems]) from objdump -p text."""
    problems = []
    major = re.search(r"^MajorSubsystemVersion\s+(\d+)", text, re.M)
    minor = re.search(r"^MinorSubsystemVersion\s+(\d+)", text, re.M)
    version = (int(major.group(1)), int(minor.group(1))) if major and minor else None
    delay = re.search(r"^Entry d ([0-9a-fA-F]+) ([0-9a-fA-F]+) Delay Import Directory", text, re.M)
    if delay is None:
        problems.append("no delay import directory entry read")
    elif int(delay.group(1), 16) or int(delay.group(2), 16):
        problems.append("delay-loaded imports")
    imports = {}
    dll = None
    in_imports = False
    for line in text.splitlines():
        if line.startswith("The Import Tables"):
            in_imports = True
            continue
        if line.startswith("The ") and in_imports and not line.startswith("The Import"):
            in_imports = False
        if not in_imports:
            continue
        m = re.match(r"^\s*DLL Name:\s*(\S+)", line)
        if m:
            dll = m.group(1)
            imports.setdefault(dll, [])
            continue
        if dll is None:
            continue
        m = re.match(r"^\s+[0-9a-fA-F]+\s+(\d+)\s+(\S+)\s*$", line)
        if m:
            imports[dll].append(m.group(2))
            continue
        m = re.match(r"^\s+[0-9a-fA-F]+\s+<none>\s+([0-9a-fA-F]+)\s*$", line)
        if m:
            imports[dll].append("#ordinal " + m.group(1))
    return version, imports, problems


def check_manifest(exe, arch, version):
    """Problems of the program's RT_MANIFEST resource (the one XML document in it)."""
    with open(exe, "rb") as f:
        data = f.read()
    begin = data.find(b"<?xml")
    end = data.find(b"</assembly>", begin)
    if begin < 0 or end < 0:
        return ["no manifest"]
    try:
        root = ElementTree.fromstring(data[begin:end + len(b"</assembly>")])
    except ElementTree.ParseError as e:
        return [f"manifest not well-formed ({e})"]
    identity = root.find(ASM_V1 + "assemblyIdentity")
    if root.tag != ASM_V1 + "assembly" or identity is None:
        return ["manifest without assemblyIdentity"]
    problems = []
    if identity.get("processorArchitecture") != MANIFEST_ARCH[arch]:
        problems.append("manifest processorArchitecture %s" % identity.get("processorArchitecture"))
    if identity.get("version") != version:
        problems.append("manifest version %s" % identity.get("version"))
    return problems


def check(exe, objdump, arch, allowed):
    text = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    version, imports, problems = read_imports(text)
    refused = list(problems)
    if version is None:
        refused.append("no subsystem version")
    elif version > MAX_SUBSYSTEM[arch]:
        refused.append("subsystem version %d.%02d" % version)
    if not any(d.lower() == "kernel32.dll" for d in imports):
        refused.append("no KERNEL32.dll import read")
    for dll, names in sorted(imports.items(), key=lambda i: i[0].lower()):
        admitted = allowed.get(dll.lower())
        if admitted is None:
            refused.append(dll)
            continue
        refused += [f"{dll}!{n}" for n in names if n not in admitted]
    summary = "subsystem %d.%02d, " % version if version else ""
    summary += ", ".join(f"{d} {len(n)}" for d, n in sorted(imports.items()))
    print(f"{exe}: {summary}")
    return refused


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--arch", required=True, choices=sorted(MAX_SUBSYSTEM))
    parser.add_argument("--allow-list", required=True)
    parser.add_argument("--version", help="the version the manifests must carry (a.b.c.d)")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    allowed = read_allow_list(args.allow_list, args.arch)
    refused = []
    for exe in args.programs:
        items = check(exe, args.objdump, args.arch, allowed)
        if args.version:
            items += check_manifest(exe, args.arch, args.version)
        for item in items:
            print(f"  not in the allow-list for {args.arch}: {item}")
            refused.append(item)
    print("refused: " + ", ".join(refused) if refused else "ok")
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
