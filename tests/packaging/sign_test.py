"""Signing an archive, and the item of a feed that announces it."""

import base64
import os
import subprocess
import tarfile
import unittest
import xml.etree.ElementTree

from packaged import PACKAGING, folder_of, make_tree, run

URL = "https://example.org/kestry.tar.xz?a=1&b=2"


class SignTest(unittest.TestCase):
    def setUp(self):
        self.folder = folder_of(self)
        self.key = self.make_key("ed25519")
        self.archive = self.make_archive()

    def make_key(self, algorithm):
        path = self.folder / algorithm
        subprocess.run(["openssl", "genpkey", "-algorithm", algorithm, "-out", path], check=True,
                       stderr=subprocess.DEVNULL)
        path.chmod(0o600)
        return path

    def make_archive(self, before="", **options):
        tree = make_tree(self.folder / "tree" / str(len(os.listdir(self.folder))), **options)
        path = self.folder / "kestry-9.9.9.tar.xz"
        with tarfile.open(path, "w:xz") as packed:
            for name in ("bin", "share"):
                packed.add(tree / name, arcname=before + name)
        return path

    def sign(self, *words, key=None, url=URL):
        return run(PACKAGING / "sign.py", self.archive, "--key", key or self.key, "--url", url, *words)

    def item(self, *words):
        signed = self.sign(*words)
        self.assertEqual((signed.returncode, signed.stderr), (0, ""))
        return xml.etree.ElementTree.fromstring(signed.stdout)

    def refusal(self, **options):
        signed = self.sign(**options)
        self.assertEqual((signed.returncode, signed.stdout), (1, ""))
        return signed.stderr

    def is_signed(self, signature):
        public, file = self.folder / "public", self.folder / "signature"
        file.write_bytes(base64.b64decode(signature))
        run("openssl", "pkey", "-in", self.key, "-pubout", "-out", public)
        return run("openssl", "pkeyutl", "-verify", "-rawin", "-pubin", "-inkey", public, "-in",
                   self.archive, "-sigfile", file).returncode == 0

    def test_an_item_announces_what_is_in_the_archive(self):
        enclosure = self.item().find("enclosure")
        self.assertEqual(enclosure.get("url"), URL)
        self.assertEqual(enclosure.get("version"), "1.2.0")
        self.assertEqual(enclosure.get("shortVersionString"), "1.2.0")
        self.assertEqual(enclosure.get("length"), str(self.archive.stat().st_size))
        self.assertEqual(enclosure.get("os"), "linux")

    def test_the_signature_is_of_all_bytes(self):
        signature = self.item().find("enclosure").get("edSignature")
        self.assertTrue(self.is_signed(signature))
        with open(self.archive, "ab") as file:
            file.write(b"\0")
        self.assertFalse(self.is_signed(signature))

    def test_the_oldest_system_is_the_one_that_the_program_was_linked_for(self):
        self.assertRegex(self.item().findtext("minimumSystemVersion"), r"^\d+\.\d+\.\d+$")

    def test_names_may_begin_at_the_folder_itself(self):
        self.make_archive(before="./", version="1.3.0")
        self.assertEqual(self.item().find("enclosure").get("version"), "1.3.0")

    def test_a_page_that_tells_what_is_new_is_linked(self):
        self.assertIsNone(self.item().find("releaseNotesLink"))
        notes = "https://example.org/news?a&b"
        self.assertEqual(self.item("--notes", notes).findtext("releaseNotesLink"), notes)

    def test_a_key_that_others_can_read_is_refused(self):
        self.key.chmod(0o640)
        self.assertIn("can be read by others", self.refusal())

    def test_a_key_in_a_repository_is_refused(self):
        (self.folder / ".git").mkdir()
        self.assertIn("lies in the repository", self.refusal())

    def test_a_key_of_another_kind_is_refused(self):
        self.assertIn("no key of Ed25519", self.refusal(key=self.make_key("x25519")))

    def test_an_address_that_is_not_secure_is_refused(self):
        for url in ("http://example.org/a", "https:///a", "https://mia:word@example.org/a"):
            self.assertIn("https://", self.refusal(url=url))

    def test_an_archive_without_a_version_is_refused(self):
        self.make_archive(version="1.2-beta")
        self.assertIn("names no version", self.refusal())

    def test_a_damaged_archive_is_refused(self):
        self.archive.write_bytes(self.archive.read_bytes()[:-100])
        self.assertIn("no archive of Kestry", self.refusal())

    def test_a_program_for_nothing_is_refused(self):
        self.make_archive(program=PACKAGING / "sign.py")
        self.assertIn("no program for Linux", self.refusal())


if __name__ == "__main__":
    unittest.main()
