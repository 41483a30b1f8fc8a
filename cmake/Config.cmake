# Compiled-in configuration. Defaults point at the local storage emulator; a build for a real
# account sets these cache variables (see README). Secrets end up only in the generated header.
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
set(AZRM_ADMIN_CODE "1234" CACHE STRING "Administrator unlock code (secret)")

configure_file(${CMAKE_CURRENT_LIST_DIR}/AppConfigValues.h.in ${CMAKE_BINARY_DIR}/generated/AppConfigValues.h @ONLY)
