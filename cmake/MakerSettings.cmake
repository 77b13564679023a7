# The maker's contact block, shown in the help window and (web address) on the main window.
# Override at configure time, e.g. -DZARVIK_MAKER_COMPANY="Muster Funk GmbH".
set(ZARVIK_MAKER_COMPANY "Beispiel Funktechnik GmbH" CACHE STRING "Maker: company name")
set(ZARVIK_MAKER_STREET "Musterstraße 1" CACHE STRING "Maker: street")
set(ZARVIK_MAKER_TOWN "12345 Musterstadt" CACHE STRING "Maker: postcode and town")
set(ZARVIK_MAKER_PHONE "Tel. +49 000 000000-0" CACHE STRING "Maker: telephone")
set(ZARVIK_MAKER_FAX "Fax +49 000 000000-9" CACHE STRING "Maker: fax")
set(ZARVIK_MAKER_EMAIL "info@example.com" CACHE STRING "Maker: e-mail address")
set(ZARVIK_MAKER_WEB "www.example.com" CACHE STRING "Maker: web address, without scheme")
