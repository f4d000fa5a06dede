# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, beside the programs themselves (each
# program for users installs itself through carnea_user_tool), and the Debian
# package that `make package` builds from the same rules.

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "carnea developers <carnea@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package")

set(carnea_data ${CMAKE_BINARY_DIR}/data)
configure_file(data/carnea.desktop.in ${carnea_data}/${CARNEA_APP_ID}.desktop @ONLY)
configure_file(data/carnea.metainfo.xml.in ${carnea_data}/${CARNEA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${carnea_data}/${CARNEA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${carnea_data}/${CARNEA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/carnea.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${CARNEA_APP_ID}.svg)
# The same icon as pictures for each size the theme asks for (the small ones
# drawn on whole pixels: scripts/make-icons).
foreach(size 16 24 32 48 64 128 256)
  install(FILES data/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${CARNEA_APP_ID}.png)
endforeach()

# The sample route a new user starts with: fare data, its spreadsheet form,
# announcements, readings, its chimes and what they are.
file(GLOB carnea_samples CONFIGURE_DEPENDS samples/*.hy3 samples/*.csv samples/*.md)
install(FILES ${carnea_samples} DESTINATION ${CMAKE_INSTALL_DATADIR}/carnea/samples)
install(DIRECTORY samples/sounds DESTINATION ${CMAKE_INSTALL_DATADIR}/carnea/samples
        FILES_MATCHING PATTERN "*.wav" PATTERN "*.mp3" PATTERN "*.mid")
# Ticket plug-ins with the pictures they draw.
install(DIRECTORY samples/plugins DESTINATION ${CMAKE_INSTALL_DATADIR}/carnea/samples
        FILES_MATCHING PATTERN "*.4SP" PATTERN "*.png" PATTERN "*.bmp" PATTERN "*.gif" PATTERN "*.jpg")

# The user guide with its pictures, and what a Debian package must carry.
install(FILES docs/guide-ja.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures the guide shows and the pages it links to, found in the guide
# itself, installed beside it in the same layout.
file(STRINGS docs/guide-ja.md carnea_guide_lines REGEX "\\([a-z][^)#: ]*\\.(png|md)\\)")
set(carnea_guide_files "")
foreach(line ${carnea_guide_lines})
  string(REGEX MATCHALL "\\([a-z][^)#: ]*\\.(png|md)\\)" links "${line}")
  foreach(link ${links})
    string(REGEX REPLACE "^\\((.*)\\)$" "\\1" link "${link}")
    list(APPEND carnea_guide_files ${link})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES carnea_guide_files)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS docs/guide-ja.md)
foreach(file ${carnea_guide_files})
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES docs/${file} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
endforeach()
configure_file(data/changelog.Debian.in ${carnea_data}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${carnea_data}/changelog.Debian.gz
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${carnea_data}/changelog.Debian ${carnea_data}/changelog.Debian.gz
  DEPENDS ${carnea_data}/changelog.Debian VERBATIM)
add_custom_target(carnea_changelog ALL DEPENDS ${carnea_data}/changelog.Debian.gz)
install(FILES data/copyright ${carnea_data}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `make package` (or `cmake --build build --target package`).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME carnea)
set(CPACK_PACKAGE_VENDOR "carnea developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of the fare display board of a Japanese route bus")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Carnea shows the fare display board (運賃表示器) at the front of a\n"
  "Japanese route bus: for the current stop of a numbered route, the fare\n"
  "for each boarding ticket number from 1 to 50 on seven-segment cells and\n"
  "the stop name on a dot-matrix display. A control panel enters the route\n"
  "and section and steps from stop to stop. Fare data files are made from a\n"
  "spreadsheet with carnea-hy3; a sample route is installed with the program.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${CARNEA_PROJECT_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages are worked out by dpkg-shlibdeps; only what
# is read as data at run time is named here: the faces the board needs, and
# what makes MIDI sounds, Qt's Japanese buttons and the spoken announcements
# (MeCab's dictionary) work.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
# xdg-utils: the options' buttons that open the data folders in the file
# manager; fonts-noto-cjk (89 MB): the liquid-crystal face's Chinese and
# Korean names (without it the face draws in IPA Gothic, Japanese whole).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "timgm6mb-soundfont, qt6-translations-l10n, mecab-ipadic-utf8, open-jtalk-mecab-naist-jdic, xdg-utils, fonts-noto-cjk")
include(CPack)
