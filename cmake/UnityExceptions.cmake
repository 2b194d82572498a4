# The sources compiled on their own, outside the unity build: each has a file-local helper (in an anonymous
# namespace) named like one of another source of its target, or a file-wide `using namespace`. In one
# translation unit the two would clash, or worse, a call would quietly reach the other file's helper. Of each
# such pair one source is listed; renaming the helper apart takes its file off the list.
set(_core
    platform/wx/ScreenFit.cpp
    engine/Notation.cpp engine/Recognizers.cpp engine/Search.cpp
    game/GameFile.cpp game/GameFlow.cpp game/GameHeader.cpp game/GameHeaderRecord.cpp game/GameInput.cpp
    game/ScoreChartLayout.cpp game/TextBatchReader.cpp game/TextGameSyntax.cpp
    database/DatabaseTools.cpp database/GameList.cpp database/GameRecord.cpp database/PlayerStatistics.cpp
    controls/TextGameEdit.cpp controls/model/MaskEdit.cpp
    viewers/lumo/LumoFrame.cpp viewers/yaxo/YaxoFrame.cpp
    app/model/GameOverText.cpp app/model/HelpContext.cpp
    app/KesView.cpp app/ModifyBar.cpp app/PaneBar.cpp app/PlayerBar.cpp app/ReportBar.cpp app/ScoreChart.cpp
    app/ThinkingBar.cpp)
set_source_files_properties(${_core} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# The test sources have none: a test's file-local helper takes a name of its own, or lives once in tests/support/.
