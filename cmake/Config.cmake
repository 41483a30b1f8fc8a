# Compiled-in configuration. Defaults point at the local storage emulator; a build for a real
# account sets these cache variables (see README). Secrets end up only in the generated header.
include(${CMAKE_CURRENT_LIST_DIR}/ConfigRules.cmake)

set(AZRM_STORAGE_ACCOUNT "devstoreaccount1" CACHE STRING "Storage account name")
set(AZRM_STORAGE_KEY "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==" CACHE STRING "Storage account key (Base64, secret)")
set(AZRM_STORAGE_PROTOCOL "http" CACHE STRING "http for the emulator, https for a real account")
set(AZRM_TABLE_ENDPOINT "http://127.0.0.1:10002/devstoreaccount1" CACHE STRING "Table endpoint; empty = <protocol>://<account>.table.core.windows.net")
set(AZRM_BLOB_ENDPOINT "http://127.0.0.1:10000/devstoreaccount1" CACHE STRING "Blob endpoint; empty = <protocol>://<account>.blob.core.windows.net")
set(AZRM_SMTP_HOST "127.0.0.1" CACHE STRING "SMTP server for the new-card notice")
set(AZRM_SMTP_PORT "587" CACHE STRING "SMTP port")
set(AZRM_SMTP_USER "zrm@localhost" CACHE STRING "SMTP account (also the sender address)")
set(AZRM_SMTP_PASSWORD "" CACHE STRING "SMTP password (secret)")
set(AZRM_UPDATE_URL "http://127.0.0.1:10080" CACHE STRING "Base address of the update server (installer under /VELTOR)")
set(AZRM_PROBE_HOST "127.0.0.1" CACHE STRING "Connectivity probe host")
set(AZRM_PROBE_PORT "10002" CACHE STRING "Connectivity probe TCP port")
set(AZRM_MAPS_HOST "https://www.google.com" CACHE STRING "Maps web host")
set(AZRM_CONTAINER_URL "" CACHE STRING "Public address of the attachment container; empty = blob endpoint + /dedidudazozavod")

# The administrator code. The emulator's demo keeps "1234"; a build for any other account must be
# given its own code, and one that is not guessed on a first try.
set(AZRM_EMULATOR_ACCOUNT "devstoreaccount1")
if(NOT AZRM_STORAGE_ACCOUNT STREQUAL AZRM_EMULATOR_ACCOUNT)
  if(NOT DEFINED AZRM_ADMIN_CODE)
    message(FATAL_ERROR "AZRM_ADMIN_CODE is not set for the storage account '${AZRM_STORAGE_ACCOUNT}'. "
      "The administrator code is accepted at login in place of any user's password, so a build for "
      "a real account must be given its own: configure with -DAZRM_ADMIN_CODE=<code> (at least 4 "
      "characters, not one character repeated, not a run of digits such as 1234 or 9876).")
  endif()
  azrm_admin_code_problem("${AZRM_ADMIN_CODE}" azrm_code_problem)
  if(azrm_code_problem)
    message(FATAL_ERROR "AZRM_ADMIN_CODE is refused for the storage account '${AZRM_STORAGE_ACCOUNT}': "
      "${azrm_code_problem}. The administrator code is accepted at login in place of any user's "
      "password; choose one that is not guessed on a first try (-DAZRM_ADMIN_CODE=<code>).")
  endif()
endif()
set(AZRM_ADMIN_CODE "1234" CACHE STRING "Administrator unlock code (secret; the emulator's demo keeps 1234)")

foreach(n SMTP_PORT PROBE_PORT)
  if(NOT AZRM_${n} MATCHES "^[0-9]+$" OR AZRM_${n} GREATER 65535)
    message(FATAL_ERROR "AZRM_${n} must be a port number, not '${AZRM_${n}}'.")
  endif()
endforeach()

# The values become C++ string literals: a quote or a backslash in a password must stay itself.
foreach(n STORAGE_ACCOUNT STORAGE_KEY STORAGE_PROTOCOL TABLE_ENDPOINT BLOB_ENDPOINT SMTP_HOST SMTP_USER
          SMTP_PASSWORD UPDATE_URL PROBE_HOST MAPS_HOST ADMIN_CODE CONTAINER_URL)
  azrm_cxx_literal("${AZRM_${n}}" AZRM_LITERAL_${n})
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/AppConfigValues.h.in ${CMAKE_BINARY_DIR}/generated/AppConfigValues.h @ONLY)
