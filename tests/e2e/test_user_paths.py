#!/usr/bin/python3
"""The README's ways to get the program, tried from a clean clone of the
commit under test as a new user would: make run, make package (the .deb
unpacked into a throwaway root) and make install. Each program they give
must start and send through its real window."""

import os
import re
import shutil
import subprocess
import unittest
from pathlib import Path

from vellum_e2e import EndToEndTest, body_text, wait_until

SOURCE_DIR = Path(os.environ.get("VELLUM_SOURCE_DIR", Path(__file__).resolve().parents[2]))
# Building from nothing takes minutes on a busy machine.
MAKE_SECONDS = 1800


def run_logged(command, log, cwd=None):
    """Runs a build step; its output goes to the log, whose end a failure shows."""
    with open(log, "ab") as output:
        output.write(f"\n$ {' '.join(map(str, command))}\n".encode())
        output.flush()
        result = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=output,
                                stderr=subprocess.STDOUT, timeout=MAKE_SECONDS)
    if result.returncode != 0:
        tail = Path(log).read_text(errors="replace")[-6000:]
        raise AssertionError(f"{' '.join(map(str, command))} failed ({result.returncode}):\n{tail}")


def package_owners(paths):
    """{path: Debian package} for the paths that an installed package owns."""
    owners = {}
    for path in paths:
        # Debian's merged /usr: a package may list the file under /lib.
        candidates = [path, re.sub(r"^/usr/lib/", "/lib/", path), os.path.realpath(path)]
        for candidate in candidates:
            result = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
            if result.returncode == 0:
                owners[path] = result.stdout.split(":", 1)[0].split(",")[0].strip()
                break
    return owners


def dependency_closure(depends):
    """Every package that installing a package with these Depends brings in."""
    names = [re.split(r"[ (]", alternative.strip())[0]
             for field in depends.split(",") for alternative in field.split("|") if alternative.strip()]
    output = subprocess.run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
                             "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *names],
                            capture_output=True, text=True, check=True).stdout
    closure = set()
    for line in output.splitlines():
        name = line.split(":", 1)[1] if ":" in line and line.startswith(" ") else line
        closure.add(name.strip().strip("<>").split(":")[0])
    return closure


def linked_libraries(binary):
    """The real paths of every library the binary links, directly or through another."""
    output = subprocess.run(["ldd", str(binary)], capture_output=True, text=True).stdout
    return {os.path.realpath(match.group(1)) for match in re.finditer(r"=> (/\S+) \(0x", output)}


# Where Qt looks for its plugins (Debian's multiarch folder, or a Qt of its own).
QT_PLUGIN_FOLDER = re.compile(r"/qt6/plugins/")


def undeclared_libraries(loaded, linked, owners, closure, plugin_links, plugin_closure):
    """The libraries of the program that the package does not bring: (unowned, foreign).

    loaded: what the running program has mapped from outside the package;
    linked: what the package's own files (the program, its core library, the
    mail library it loads) link; owners: {path: Debian package} for each path
    a package owns; closure: the packages the package's Depends bring;
    plugin_links: {Qt plugin: what it links}; plugin_closure: the packages
    that the packages of the optional plugins bring.

    A Qt plugin that the package does not bring (an image format, an icon
    engine, a platform theme) is loaded by Qt because it is installed, not
    because the program needs it: it and what only it brings are left out.
    Everything the program links or loads itself must come from the closure.
    """
    linked = set(linked)
    optional = set()
    for plugin in loaded:
        if QT_PLUGIN_FOLDER.search(plugin) and plugin not in linked and owners.get(plugin) not in closure:
            optional.add(plugin)
            optional |= set(plugin_links.get(plugin, ())) - linked
    # What such a plugin's libraries load in turn (GTK's modules for its theme).
    optional |= {path for path in loaded
                 if path not in linked and owners.get(path) in plugin_closure and owners.get(path) not in closure}
    needed = sorted((set(loaded) | linked) - optional)
    unowned = [path for path in needed if path not in owners]
    foreign = {path: owners[path] for path in needed if path in owners and owners[path] not in closure}
    return unowned, foreign


def mapped_libraries(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return sorted({line.split()[-1] for line in maps if re.search(r"\.so(\.[0-9.]+)?$", line.strip())})


def wait_for_library(pid, name):
    """Every library the process has mapped, once name is among them."""
    def loaded():
        libraries = mapped_libraries(pid)
        return libraries if any(path.endswith("/" + name) for path in libraries) else None
    return wait_until(loaded, f"{name} to be loaded")


class UserPaths(EndToEndTest):
    @classmethod
    def setUpClass(cls):
        if not (SOURCE_DIR / ".git").exists():
            raise unittest.SkipTest("a clean clone needs the source folder's git repository")
        super().setUpClass()
        work = Path(cls.class_work)
        cls.clone = work / "clone"
        cls.build_log = work / "build.log"
        # What a new user has: the committed tree, nothing built.
        run_logged(["git", "clone", "--quiet", "--no-hardlinks", str(SOURCE_DIR), str(cls.clone)], cls.build_log)
        # The build that make run does before it starts the program.
        run_logged(["make", "--no-print-directory", "program"], cls.build_log, cwd=cls.clone)

    def send_one_message(self, command, environment=None):
        """Starts the program with command, sets the server up and sends through its window."""
        program = self.start(command=command, environment=environment)
        program.set_up_server(self.server)
        program.compose(to="ann@example.org", subject="From a clean clone", body="It sends.")
        return program

    def assertSent(self, program):
        program.click("cmdSend")
        self.assertEnded(program)
        message, _, envelope = self.received_one()
        self.assertEqual(envelope["rcpt_tos"], ["ann@example.org"])
        self.assertEqual(message["Subject"], "From a clean clone")
        self.assertEqual(body_text(message), "It sends.")

    def test_make_run_gives_a_program_that_sends(self):
        program = self.send_one_message(["make", "--no-print-directory", "-C", str(self.clone), "run"])
        self.assertSent(program)

    def test_make_install_installs_a_program_that_sends(self):
        prefix = self.work / "prefix"
        run_logged(["make", "--no-print-directory", "install", f"PREFIX={prefix}"], self.build_log, cwd=self.clone)
        program = self.send_one_message([str(prefix / "bin" / "vellum")])
        self.assertSent(program)

    def test_unpacked_package_sends_with_only_its_declared_dependencies(self):
        run_logged(["make", "--no-print-directory", "package"], self.build_log, cwd=self.clone)
        [deb] = (self.clone / "build").glob("vellum_*.deb")
        root = self.work / "root"
        subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
        depends = subprocess.run(["dpkg-deb", "-f", str(deb), "Depends"], capture_output=True, text=True,
                                 check=True).stdout
        closure = dependency_closure(depends)

        shipped = [path for path in root.rglob("*") if path.is_file() and not path.is_symlink()
                   and path.read_bytes()[:4] == b"\x7fELF"]
        self.assertTrue(shipped, "no program in the package")
        for binary in shipped:
            ldd = subprocess.run(["ldd", str(binary)], capture_output=True, text=True).stdout
            self.assertNotIn("not found", ldd, f"ldd {binary.relative_to(root)}")

        # With a history to complete from, typing the recipient loads the
        # mail component, so all the program loads is mapped before it sends.
        self.home.data_folder.mkdir(parents=True)
        (self.home.data_folder / "To History.DAT").write_text("bob@example.org\n", encoding="utf-8")
        program = self.send_one_message([str(root / "usr" / "bin" / "vellum")])
        loaded = wait_for_library(program.process.pid, "libvellummail.so")
        outside = {os.path.realpath(path) for path in loaded if not path.startswith(str(root) + "/")}
        linked = {path for binary in shipped for path in linked_libraries(binary)
                  if not path.startswith(str(root) + "/")}
        plugins = {path: linked_libraries(path) for path in outside if QT_PLUGIN_FOLDER.search(path)}
        owners = package_owners(outside | linked | {path for links in plugins.values() for path in links})
        optional_packages = {owners[path] for path in plugins if path in owners and owners[path] not in closure}
        plugin_closure = dependency_closure(", ".join(sorted(optional_packages))) if optional_packages else set()
        unowned, foreign = undeclared_libraries(outside, linked, owners, closure, plugins, plugin_closure)
        self.assertEqual(unowned, [], "libraries loaded that no package owns")
        self.assertEqual(foreign, {}, f"libraries from packages that Depends ({depends.strip()}) does not bring")
        self.assertSent(program)



class LibraryRules(unittest.TestCase):
    """What the package check above counts against the package, case by case."""

    QT = "/usr/lib/x86_64-linux-gnu/qt6/plugins"
    LIB = "/usr/lib/x86_64-linux-gnu"
    CLOSURE = {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "qt6-qpa-plugins", "libgmime-3.0-0",
               "libcurl4", "libglib2.0-0"}
    BASE_OWNERS = {f"{LIB}/libc.so.6": "libc6", f"{LIB}/libQt6Core.so.6.4.2": "libqt6core6",
                   f"{LIB}/libQt6Gui.so.6.4.2": "libqt6gui6", f"{QT}/platforms/libqxcb.so": "qt6-qpa-plugins",
                   f"{LIB}/libgmime-3.0.so.0.214.0": "libgmime-3.0-0", f"{LIB}/libcurl.so.4.8.0": "libcurl4",
                   f"{LIB}/libglib-2.0.so.0.7400.6": "libglib2.0-0"}
    BASE_LINKED = {f"{LIB}/libc.so.6", f"{LIB}/libQt6Core.so.6.4.2", f"{LIB}/libQt6Gui.so.6.4.2",
                   f"{LIB}/libgmime-3.0.so.0.214.0", f"{LIB}/libcurl.so.4.8.0", f"{LIB}/libglib-2.0.so.0.7400.6"}

    def judge(self, loaded=(), linked=(), owners=None, plugin_links=None, plugin_closure=()):
        return undeclared_libraries(
            set(self.BASE_LINKED) | {f"{self.QT}/platforms/libqxcb.so"} | set(loaded),
            self.BASE_LINKED | set(linked), {**self.BASE_OWNERS, **(owners or {})}, self.CLOSURE,
            plugin_links or {}, set(plugin_closure))

    def test_cases(self):
        svg, svg_library = f"{self.QT}/imageformats/libqsvg.so", f"{self.LIB}/libQt6Svg.so.6.4.2"
        tiff, tiff_library = f"{self.QT}/imageformats/libqtiff.so", f"{self.LIB}/libtiff.so.6.0.0"
        qt6ct, qt6ct_library = f"{self.QT}/platformthemes/libqt6ct.so", f"{self.LIB}/libqt6ct-common.so.0.8"
        gtk, gtk_library = f"{self.QT}/platformthemes/libqgtk3.so", f"{self.LIB}/libgtk-3.so.0.2406.32"
        gio_module = f"{self.LIB}/gio/modules/libdconfsettings.so"
        own, own_owner = f"{self.LIB}/libfoo.so.1.0", {f"{self.LIB}/libfoo.so.1.0": "libfoo1"}
        cases = {
            "nothing optional": ({}, ([], {})),
            "the SVG image plugin and the library it brings (libqt6svg6)": (
                dict(loaded=[svg, svg_library], owners={svg: "libqt6svg6", svg_library: "libqt6svg6"},
                     plugin_links={svg: {svg_library, f"{self.LIB}/libc.so.6"}}), ([], {})),
            "an image format plugin and its library (qt6-image-formats-plugins)": (
                dict(loaded=[tiff, tiff_library],
                     owners={tiff: "qt6-image-formats-plugins", tiff_library: "libtiff6"},
                     plugin_links={tiff: {tiff_library}}), ([], {})),
            "the qt6ct platform theme": (
                dict(loaded=[qt6ct, qt6ct_library], owners={qt6ct: "qt6ct", qt6ct_library: "qt6ct"},
                     plugin_links={qt6ct: {qt6ct_library}}), ([], {})),
            "the GTK platform theme and a module GTK loads": (
                dict(loaded=[gtk, gtk_library, gio_module],
                     owners={gtk: "qt6-gtk-platformtheme", gtk_library: "libgtk-3-0",
                             gio_module: "dconf-gsettings-backend"},
                     plugin_links={gtk: {gtk_library}},
                     plugin_closure={"qt6-gtk-platformtheme", "libgtk-3-0", "dconf-gsettings-backend"}),
                ([], {})),
            "a library the program links, from a package Depends does not bring": (
                dict(loaded=[own], linked=[own], owners=own_owner), ([], {own: "libfoo1"})),
            "a library the mail library links, not yet loaded": (
                dict(linked=[own], owners=own_owner), ([], {own: "libfoo1"})),
            "a library the program loads itself": (
                dict(loaded=[own], owners=own_owner), ([], {own: "libfoo1"})),
            "a library the program links that an optional plugin links too": (
                dict(loaded=[svg, own], linked=[own], owners={svg: "libqt6svg6", **own_owner},
                     plugin_links={svg: {own}}, plugin_closure={"libqt6svg6", "libfoo1"}),
                ([], {own: "libfoo1"})),
            "a library the program links that an optional plugin's package brings": (
                dict(loaded=[gtk, own], linked=[own], owners={gtk: "qt6-gtk-platformtheme", **own_owner},
                     plugin_closure={"qt6-gtk-platformtheme", "libfoo1"}), ([], {own: "libfoo1"})),
            "a loaded library that no package owns": (
                dict(loaded=["/opt/foo/libbar.so"]), (["/opt/foo/libbar.so"], {})),
            "a Qt plugin that the program links": (
                dict(loaded=[svg], linked=[svg], owners={svg: "libqt6svg6"}), ([], {svg: "libqt6svg6"})),
        }
        for name, (arguments, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual(self.judge(**arguments), expected)


if __name__ == "__main__":
    unittest.main()
