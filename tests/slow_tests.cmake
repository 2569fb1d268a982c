# Read by ctest after the discovered tests: the cases that take longest start
# first, so a parallel run does not end waiting on one that began last. The costs
# are seconds of a release run on eight busy cores; a case missing from a build
# (the thread build runs only some suites) is passed over, as ctest passes over
# any name it does not know.
set(vantelor_slow_tests
  EditRuns/ZoomKeepsTheSourceFrameForFrame.AndItsSound/ManyShortZooms 40
  EditRuns/ZoomKeepsTheSourceFrameForFrame.AndItsSound/TwoZooms 30
  EditRuns/ZoomKeepsTheSourceFrameForFrame.AndItsSound/TwoZoomsAt60 30
  EditRuns/ZoomKeepsTheSourceFrameForFrame.AndItsSound/OneZoom 20
  EditRuns/ZoomKeepsTheSourceFrameForFrame.AndItsSound/OneZoomAt60 20
  EditRuns.ZoomCropsTheHeldPieceAndKeepsTheLength 35
  EditCommands.OutputsKeepTheirOwnNames 30
  EditRuns.SpeedKeepsAudioAndVideoOneLength 25
  CaptureFailures.ADiskThatFillsUpEndsTheCaptureAsFailed 22
  ChunkExport.SessionLimitAndALiveIdIsNotReplaced 20
  ChunkExport.MusicAndClicksMixInTheVoicesFormat 20
  AssetProtocol.AFolderThatVanishesWhileThePathIsResolvedIsNotFound 20
  SilenceRuns.OffsetBeyondTheTrackAndFailingPasses 20
  EditCommands.SilenceIsFoundOnTheVoiceAndCompressed 19
  HostileClient.AListenerThatStopsReadingIsClosedAndTheOthersKeepFlowing 18
  RecordingSession.LabelsFollowTheCaptureMode 16
  SilenceRuns.CompressesTheSilenceWhereTheOffsetPutsIt 15
  GifWithClip.SegmentsFromOnePaletteJoinIntoTheOnePassGif 15
  SimpleRecorder.AVideoBehindASlowEncoderKeepsTheCapturesLength 14
  EditRuns.TrimAndSplitCutByStreamCopy 14
  HostileClient.SilentListenersTogetherHoldABoundedShare 12)
while(vantelor_slow_tests)
  list(POP_FRONT vantelor_slow_tests name cost)
  set_tests_properties(${name} PROPERTIES COST ${cost})
endwhile()
