# The Debian package: both programs, the desktop entry and the icon; `cmake --build build --target
# package` writes build/azure-zrm_<version>_<arch>.deb.
include(GNUInstallDirs)

install(TARGETS AzureZRM2 azrm-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The map browser's module, loaded with the first map from <prefix>/lib/azure-zrm.
install(TARGETS azrm_mapview LIBRARY DESTINATION lib/azure-zrm)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/azure-zrm.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/azure-zrm.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(s 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/azure-zrm-${s}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps RENAME azure-zrm.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME azure-zrm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Azure-ZRM")
set(CPACK_PACKAGE_CONTACT "Azure-ZRM <zrm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Karty przeglądów drogowych obiektów mostowych")
set(CPACK_PACKAGE_DESCRIPTION "Program dla inspektorów mostów: karty przeglądów w tabeli Azure Storage,
zdjęcia i dokumenty kart w kontenerze, słownik mostów (SQLite) i mapa.
Zawiera także narzędzie administracyjne azrm-admin.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link come from dpkg-shlibdeps, with their lowest versions. Named by
# hand as well: every Qt module of the program (the browser and others may be loaded only when
# first used), libcurl, which the program loads on first use, the position plugins (the system's
# position source), and SQLite. Qt's Polish texts for its own dialogs are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6core6, libqt6gui6, libqt6widgets6, libqt6webenginewidgets6, \
libqt6positioning6, libqt6positioning6-plugins, libqt6multimedia6, libcurl4 | libcurl4t64, libsqlite3-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
