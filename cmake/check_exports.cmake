# Fails when the shared library LIBRARY defines a dynamic symbol that is not
# one of the engine's PE functions or one of the client site, advise sink and
# abort functions and the macro registration named below, or when one of those is missing. Keep the names in
# step with engine/ovqlpe.map.
cmake_policy(SET CMP0057 NEW)
set(object_exports
    CLIENTSITE_QueryInterface CLIENTSITE_AddRef CLIENTSITE_Release CLIENTSITE_SaveObject
    CLIENTSITE_GetMoniker CLIENTSITE_GetContainer CLIENTSITE_ShowObject CLIENTSITE_OnShowWindow
    CLIENTSITE_RequestNewObjectLayout
    ADVISESINK_QueryInterface ADVISESINK_AddRef ADVISESINK_Release ADVISESINK_OnDataChange
    ADVISESINK_OnViewChange ADVISESINK_OnRename ADVISESINK_OnSave ADVISESINK_OnClose
    NULLABORTPROC PRINTABORTPROC SELFREGISTER
    12TWindowAlias 14TMDIFrameAlias 15TMDIClientAlias)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(unexpected "")
set(found "")
set(exported 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "^.* " "" name "${line}")
  if(name MATCHES "^PE[A-Z]")
    math(EXPR exported "${exported} + 1")
  elseif(name MATCHES "^_ZN(12TWindowAlias|14TMDIFrameAlias|15TMDIClientAlias)(C[12]|D[012])E")
    # The window alias classes' constructors and the frame's destructor
    # (engine/foundation/window_alias.h).
    list(APPEND found "${CMAKE_MATCH_1}")
  elseif(name IN_LIST object_exports)
    list(APPEND found "${name}")
  else()
    list(APPEND unexpected "${name}")
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "${LIBRARY} exports more than the PE, client site, advise sink and abort functions: ${unexpected}")
endif()
if(exported EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} exports no PE function")
endif()
set(missing "")
foreach(name IN LISTS object_exports)
  if(NOT name IN_LIST found)
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${LIBRARY} does not export ${missing}")
endif()
