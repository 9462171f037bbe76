# The Debian package: cpack -G DEB in the build directory makes korvane_<version>-1_<arch>.deb,
# which installs with apt-get install ./korvane_*.deb. It holds what cmake --install lays out
# under /usr.
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "Korvane")
set(CPACK_PACKAGE_CONTACT "Korvane maintainers <korvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "courier office forms program (korvane), its installer (placo) and data export")
set(CPACK_PACKAGE_DESCRIPTION
    "korvane runs the day of a small courier and delivery office on an 80 x 25 text screen:\n\
client accounts, the day's delivery jobs, billing with numbered invoices, envelopes and\n\
reports, printed on DOS-style printer ports (a file, a CUPS queue, a device or PDF files).\n\
It keeps the DOS data files byte for byte. placo is the text-mode installer of the same\n\
system; korvane-export writes the data files as CSV, JSON Lines or an SQLite database.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages as dpkg-shlibdeps finds them (dpkg-dev) where it is there,
# else the packages of Debian 12 named here; the font of the PDF ports is always needed.
find_program(KORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, libfontconfig1, libfreetype6, zlib1g, libsqlite3-0, fonts-dejavu-core")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, sqlite3")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
