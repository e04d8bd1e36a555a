# haneul_db_defaults(<target> <PRIVATE|PUBLIC>)
#
# Defines HANEUL_DB_<SETTING>_DEFAULT for the target from scripts/db.defaults,
# the one place the database defaults are kept for the scripts and the code.
function(haneul_db_defaults target scope)
  set(file ${PROJECT_SOURCE_DIR}/scripts/db.defaults)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^HANEUL_DB_[A-Z]+=")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^(HANEUL_DB_[A-Z]+)=(.*)$" matched "${line}")
    target_compile_definitions(${target} ${scope} "${CMAKE_MATCH_1}_DEFAULT=\"${CMAKE_MATCH_2}\"")
  endforeach()
endfunction()
