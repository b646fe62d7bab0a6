# Installing and packaging: the two programs in bin, the desktop entry, the icon and the AppStream
# metadata under share, and a Debian package of it all (cpack -G DEB in the build folder).
include(GNUInstallDirs)

set(QRV_APP_ID za.co.quorvel.qrvTSH)
set(QRV_PACKAGE_VERSION ${PROJECT_VERSION}.0)  # the programs' own version text
# The release date follows SOURCE_DATE_EPOCH when it is set, so that a package can be rebuilt alike.
string(TIMESTAMP QRV_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${QRV_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${QRV_APP_ID}.metainfo.xml @ONLY)

install(TARGETS qrvadmin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(QRV_WINDOWS)
  install(TARGETS qrvTSH RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QRV_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QRV_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${QRV_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qrvtsh)
set(CPACK_PACKAGE_VENDOR QUORVEL)
set(CPACK_PACKAGE_VERSION ${QRV_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QUORVEL : Time Sheets, the desktop time sheet client")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop client with which the staff of a software house log the time they spend on customer\n\
work and keep the register of their customers' servers, databases and companies. It signs in\n\
against the suite's SQL Server databases through ODBC, or runs on an embedded database that speaks\n\
the same SQL. With the administration tool qrvadmin.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(QRV_PACKAGE_MAINTAINER "QUORVEL" CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QRV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_NAME qrvtsh)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps (Qt, unixODBC, SQLite, GLib, X11,
# fontconfig, and the sanitizers' runtimes in a sanitizer build). Those loaded only when first used
# are named here, as the packages that hold the libraries built against (so the names follow the
# Debian release: libicu72, libcurl4t64, ...): ICU (the embedded database's text rules), libcurl
# (the SMS gateway and service), libxlsxwriter (export to .xlsx) and Xlib (the desktop's windows) as
# needed; libfprint (fingerprint readers) and the FreeTDS ODBC driver (SQL Server; the embedded
# database needs no driver) as recommended.
function(qrv_debian_package_of var fallback pattern)
  set(result ${fallback})
  set(library "")
  foreach(candidate ${ARGN})
    if(candidate MATCHES "${pattern}" AND EXISTS "${candidate}")
      set(library ${candidate})
      break()
    endif()
  endforeach()
  find_program(QRV_DPKG dpkg)
  if(QRV_DPKG AND library)
    file(REAL_PATH "${library}" real)
    execute_process(COMMAND ${QRV_DPKG} -S "${real}" OUTPUT_VARIABLE owner RESULT_VARIABLE rc ERROR_QUIET)
    if(rc EQUAL 0 AND owner MATCHES "^([^:, ]+)")
      set(result ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${var} ${result} PARENT_SCOPE)
endfunction()
string(REGEX MATCH "^[0-9]+" QRV_ICU_MAJOR "${ICU_VERSION}")
qrv_debian_package_of(QRV_DEB_ICU libicu${QRV_ICU_MAJOR} "libicui18n" ${ICU_I18N_LIBRARY_RELEASE} ${ICU_I18N_LIBRARY})
qrv_debian_package_of(QRV_DEB_CURL libcurl4 "libcurl" ${CURL_LIBRARY_RELEASE} ${CURL_LIBRARIES})
qrv_debian_package_of(QRV_DEB_XLSX libxlsxwriter4 "libxlsxwriter" ${XLSXWRITER_LINK_LIBRARIES})
qrv_debian_package_of(QRV_DEB_FPRINT libfprint-2-2 "libfprint" ${FPRINT_LINK_LIBRARIES})
qrv_debian_package_of(QRV_DEB_X11 libx11-6 "libX11" ${X11_X11_LIB})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${QRV_DEB_ICU}, ${QRV_DEB_CURL}, ${QRV_DEB_XLSX}, ${QRV_DEB_X11}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, ${QRV_DEB_FPRINT}")
include(CPack)
