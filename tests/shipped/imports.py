"""The functions a Windows build of the program imports, per DLL, and the
lists of them kept beside this file (imports-<machine>.txt), one per
architecture.

    python3 imports.py PROGRAM.exe > imports-<machine>.txt

writes the list of a program, for review when a change adds or removes an
import on purpose."""

import sys
from pathlib import Path

import pe

HERE = Path(__file__).resolve().parent
MACHINES = {pe.MACHINE_I386: "i386", pe.MACHINE_AMD64: "x86_64"}

HEADER = """\
# What Varnelo.exe built for {machine} imports: a DLL, then the functions it takes from it.
# A change to what the program links is reviewed here. Rewrite with
#   python3 tests/shipped/imports.py build/<preset>/Varnelo.exe > tests/shipped/imports-{machine}.txt
"""


def machine_name(exe):
    return MACHINES[exe.machine]


def list_path(machine):
    return HERE / f"imports-{machine}.txt"


def of_program(exe):
    """{dll in lower case: set of function names}."""
    found = {}
    for dll, functions in exe.imports().items():
        found.setdefault(dll.lower(), set()).update(functions)
    return found


def read_list(path):
    """The same form, from a list: a DLL at the start of a line, its
    functions indented below it (an import by number as '#N'), comment lines
    starting with '#' at the start of the line."""
    found, dll = {}, None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = line.rstrip()
        if not text.strip() or text.startswith("#"):
            continue
        if not text[0].isspace():
            dll = text.strip().lower()
            found.setdefault(dll, set())
        elif dll is None:
            raise ValueError(f"{path}:{number}: a function before any DLL")
        else:
            found[dll].add(text.strip())
    return found


def format_list(imports, machine):
    lines = [HEADER.format(machine=machine)]
    for dll in sorted(imports):
        lines.append(dll)
        lines.extend(f"    {function}" for function in sorted(imports[dll]))
    return "\n".join(lines) + "\n"


def differences(listed, found):
    """(added, removed): 'dll function' lines the program imports that the
    list lacks, and those the list has that the program no longer imports."""
    def pairs(imports):
        return {f"{dll} {function}" for dll, functions in imports.items() for function in functions}

    def dlls(imports):
        return {f"{dll} (the DLL)" for dll in imports}

    listed_pairs, found_pairs = pairs(listed) | dlls(listed), pairs(found) | dlls(found)
    return sorted(found_pairs - listed_pairs), sorted(listed_pairs - found_pairs)


if __name__ == "__main__":
    program = pe.PortableExecutable(Path(sys.argv[1]).read_bytes())
    sys.stdout.write(format_list(of_program(program), machine_name(program)))
