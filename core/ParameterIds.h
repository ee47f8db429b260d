/*
 * Holds every parameter's identifier and display name in one X-macro table and expands it twice:
 * into global juce::String constants built when the program starts, and into
 * twv::kParameterIdTable, a compile-time array of C-string pairs in the same row order. The first
 * kNumGlobalIdPairs rows are the engine and global controls. The rest run module by module in
 * kRackModules order, and every row of a module starts with that module's prefix. Editing a row
 * changes both expansions at once, but the split count, the list of identifiers without a
 * parameter and the module list are separate and must be kept in step by hand.
 */
#pragma once

#include <juce_core/juce_core.h>

// The identifier and display name of every parameter, written once here as data.
// Identifiers are the keys of the host state, preset files, factory presets and MIDI mappings,
// so every text is exact, case included.
//
// The constants are inline variables of this header: every file that reads one includes this
// header first, so each constant is built before anything in that file can use it, whatever
// order the program's files are initialised in.
//
// X(idConstant, nameConstant, "identifier", "Display Name"), in constant order: the 35 engine
// and global pairs, then the 24 rack modules in processing order.
#define TWV_PARAMETER_ID_TABLE(X) \
    X(pageNumID, pageNumName, "pageNum", "Page Num") \
    X(inputID, inputName, "input", "Input") \
    X(mixID, mixName, "mix", "Mix") \
    X(outputID, outputName, "output", "Output") \
    X(captureSidechainID, captureSidechainName, "captureSidechain", "Capture Sidechain") \
    X(lengthSyncID, lengthSyncName, "lengthSync", "Sync") \
    X(bufOnID, bufOnName, "bufOn", "Buffer") \
    X(bufLevelID, bufLevelName, "bufLevel", "Buffer Level") \
    X(rdlyOnID, rdlyOnName, "rdlyOn", "Rev Delay") \
    X(rdlyLevelID, rdlyLevelName, "rdlyLevel", "Rev Delay Level") \
    X(rdlyTimeID, rdlyTimeName, "rdlyTime", "Rev Delay Time") \
    X(rdlyDivID, rdlyDivName, "rdlyDiv", "Rev Delay Division") \
    X(rdlySyncID, rdlySyncName, "rdlySync", "Rev Delay Sync") \
    X(rdlyFeedbackID, rdlyFeedbackName, "rdlyFeedback", "Rev Delay Feedback") \
    X(rdlyPingPongID, rdlyPingPongName, "rdlyPingPong", "Rev Delay Ping Pong") \
    X(rdlyDampID, rdlyDampName, "rdlyDamp", "Rev Delay Damp") \
    X(fillID, fillName, "fill", "Fill") \
    X(rackBypassID, rackBypassName, "rackBypass", "Rack Bypass") \
    X(triggerID, triggerName, "trigger", "Trigger") \
    X(trigSensID, trigSensName, "trigSens", "Sensitivity") \
    X(duckID, duckName, "duck", "Duck") \
    X(tailID, tailName, "tail", "Tail") \
    X(freezeID, freezeName, "freeze", "Freeze") \
    X(alignID, alignName, "align", "Align") \
    X(rvbOnID, rvbOnName, "rvbOn", "Rev Reverb") \
    X(rvbLevelID, rvbLevelName, "rvbLevel", "Rev Reverb Level") \
    X(rvbDecayID, rvbDecayName, "rvbDecay", "Rev Reverb Decay") \
    X(rvbSpillID, rvbSpillName, "rvbSpill", "Rev Reverb Spill") \
    X(xfadeID, xfadeName, "xfade", "Crossfade") \
    X(lengthMsID, lengthMsName, "lengthMs", "Length") \
    X(lengthDivID, lengthDivName, "lengthDiv", "Length Division") \
    X(refreshSyncID, refreshSyncName, "refreshSync", "Refresh Sync") \
    X(refreshMsID, refreshMsName, "refreshMs", "Refresh") \
    X(refreshDivID, refreshDivName, "refreshDiv", "Refresh Division") \
    X(hostSyncID, hostSyncName, "hostSync", "Sync to DAW") \
    X(gateFollowID, gateFollowName, "gateFollow", "Gate Follow") \
    X(gateThresholdID, gateThresholdName, "gateThreshold", "Gate Threshold") \
    X(gateThresholdRangeID, gateThresholdRangeName, "gateThresholdRange", "Gate Threshold Range") \
    X(gateMixID, gateMixName, "gateMix", "Gate Mix") \
    X(gateMixRangeID, gateMixRangeName, "gateMixRange", "Gate Mix Range") \
    X(gateAttackID, gateAttackName, "gateAttack", "Gate Filter") \
    X(gateAttackRangeID, gateAttackRangeName, "gateAttackRange", "Gate Filter Range") \
    X(gateReleaseID, gateReleaseName, "gateRelease", "Gate Release") \
    X(gateReleaseRangeID, gateReleaseRangeName, "gateReleaseRange", "Gate Release Range") \
    X(gateInputID, gateInputName, "gateInput", "Gate Input") \
    X(gateInputRangeID, gateInputRangeName, "gateInputRange", "Gate Input Range") \
    X(gateOutputID, gateOutputName, "gateOutput", "Gate Output") \
    X(gateOutputRangeID, gateOutputRangeName, "gateOutputRange", "Gate Output Range") \
    X(sidechainFollowID, sidechainFollowName, "sidechainFollow", "Sidechain Follow") \
    X(sidechainVolID, sidechainVolName, "sidechainVol", "Sidechain Reduction") \
    X(sidechainVolRangeID, sidechainVolRangeName, "sidechainVolRange", "Sidechain Reduction Range") \
    X(sidechainMixID, sidechainMixName, "sidechainMix", "Sidechain Mix") \
    X(sidechainMixRangeID, sidechainMixRangeName, "sidechainMixRange", "Sidechain Mix Range") \
    X(sidechainShapeID, sidechainShapeName, "sidechainShape", "Sidechain Filter") \
    X(sidechainInputID, sidechainInputName, "sidechainInput", "Sidechain Input") \
    X(sidechainInputRangeID, sidechainInputRangeName, "sidechainInputRange", "Sidechain Input Range") \
    X(sidechainOutputID, sidechainOutputName, "sidechainOutput", "Sidechain Output") \
    X(sidechainOutputRangeID, sidechainOutputRangeName, "sidechainOutputRange", "Sidechain Output Range") \
    X(fadeFollowID, fadeFollowName, "fadeFollow", "Fade Follow") \
    X(fadeVolID, fadeVolName, "fadeVol", "Fade Volume") \
    X(fadeVolRangeID, fadeVolRangeName, "fadeVolRange", "Fade Volume Range") \
    X(fadeMixID, fadeMixName, "fadeMix", "Fade Mix") \
    X(fadeMixRangeID, fadeMixRangeName, "fadeMixRange", "Fade Mix Range") \
    X(fadeCurveID, fadeCurveName, "fadeCurve", "Fade Curve") \
    X(fadeInputID, fadeInputName, "fadeInput", "Fade Input") \
    X(fadeInputRangeID, fadeInputRangeName, "fadeInputRange", "Fade Input Range") \
    X(fadeOutputID, fadeOutputName, "fadeOutput", "Fade Output") \
    X(fadeOutputRangeID, fadeOutputRangeName, "fadeOutputRange", "Fade Output Range") \
    X(lopassFollowID, lopassFollowName, "lopassFollow", "Lopass Follow") \
    X(lopassFreqID, lopassFreqName, "lopassFreq", "Lopass Frequency") \
    X(lopassFreqRangeID, lopassFreqRangeName, "lopassFreqRange", "Lopass Frequency Range") \
    X(lopassMixID, lopassMixName, "lopassMix", "Lopass Mix") \
    X(lopassMixRangeID, lopassMixRangeName, "lopassMixRange", "Lopass Mix Range") \
    X(lopassQID, lopassQName, "lopassQ", "Lopass Q") \
    X(lopassQRangeID, lopassQRangeName, "lopassQRange", "Lopass Q Range") \
    X(lopassSlopeID, lopassSlopeName, "lopassSlope", "Lopass Slope") \
    X(lopassInputID, lopassInputName, "lopassInput", "Lopass Input") \
    X(lopassInputRangeID, lopassInputRangeName, "lopassInputRange", "Lopass Input Range") \
    X(lopassOutputID, lopassOutputName, "lopassOutput", "Lopass Output") \
    X(lopassOutputRangeID, lopassOutputRangeName, "lopassOutputRange", "Lopass Output Range") \
    X(hipassFollowID, hipassFollowName, "hipassFollow", "Hipass Follow") \
    X(hipassFreqID, hipassFreqName, "hipassFreq", "Hipass Frequency") \
    X(hipassFreqRangeID, hipassFreqRangeName, "hipassFreqRange", "Hipass Frequency Range") \
    X(hipassMixID, hipassMixName, "hipassMix", "Hipass Mix") \
    X(hipassMixRangeID, hipassMixRangeName, "hipassMixRange", "Hipass Mix Range") \
    X(hipassQID, hipassQName, "hipassQ", "Hipass Q") \
    X(hipassQRangeID, hipassQRangeName, "hipassQRange", "Hipass Q Range") \
    X(hipassSlopeID, hipassSlopeName, "hipassSlope", "Hipass Slope") \
    X(hipassInputID, hipassInputName, "hipassInput", "Hipass Input") \
    X(hipassInputRangeID, hipassInputRangeName, "hipassInputRange", "Hipass Input Range") \
    X(hipassOutputID, hipassOutputName, "hipassOutput", "Hipass Output") \
    X(hipassOutputRangeID, hipassOutputRangeName, "hipassOutputRange", "Hipass Output Range") \
    X(telephoneFollowID, telephoneFollowName, "telephoneFollow", "Telephone Follow") \
    X(telephonePeakID, telephonePeakName, "telephonePeak", "Telephone Peak") \
    X(telephonePeakRangeID, telephonePeakRangeName, "telephonePeakRange", "Telephone Peak Range") \
    X(telephoneMixID, telephoneMixName, "telephoneMix", "Telephone Mix") \
    X(telephoneMixRangeID, telephoneMixRangeName, "telephoneMixRange", "Telephone Mix Range") \
    X(telephoneInputID, telephoneInputName, "telephoneInput", "Telephone Input") \
    X(telephoneInputRangeID, telephoneInputRangeName, "telephoneInputRange", "Telephone Input Range") \
    X(telephoneOutputID, telephoneOutputName, "telephoneOutput", "Telephone Output") \
    X(telephoneOutputRangeID, telephoneOutputRangeName, "telephoneOutputRange", "Telephone Output Range") \
    X(saturationFollowID, saturationFollowName, "saturationFollow", "Saturation Follow") \
    X(saturationDriveID, saturationDriveName, "saturationDrive", "Saturation Drive") \
    X(saturationDriveRangeID, saturationDriveRangeName, "saturationDriveRange", "Saturation Drive Range") \
    X(saturationWarmthID, saturationWarmthName, "saturationWarmth", "Saturation Harmonics") \
    X(saturationWarmthRangeID, saturationWarmthRangeName, "saturationWarmthRange", "Saturation Harmonics Range") \
    X(saturationMixID, saturationMixName, "saturationMix", "Saturation Mix") \
    X(saturationMixRangeID, saturationMixRangeName, "saturationMixRange", "Saturation Mix Range") \
    X(saturationInputID, saturationInputName, "saturationInput", "Saturation Input") \
    X(saturationInputRangeID, saturationInputRangeName, "saturationInputRange", "Saturation Input Range") \
    X(saturationOutputID, saturationOutputName, "saturationOutput", "Saturation Output") \
    X(saturationOutputRangeID, saturationOutputRangeName, "saturationOutputRange", "Saturation Output Range") \
    X(distortionFollowID, distortionFollowName, "distortionFollow", "Distortion Follow") \
    X(distortionDriveID, distortionDriveName, "distortionDrive", "Distortion Drive") \
    X(distortionDriveRangeID, distortionDriveRangeName, "distortionDriveRange", "Distortion Drive Range") \
    X(distortionToneID, distortionToneName, "distortionTone", "Distortion Mode") \
    X(distortionToneRangeID, distortionToneRangeName, "distortionToneRange", "Distortion Mode Range") \
    X(distortionMixID, distortionMixName, "distortionMix", "Distortion Mix") \
    X(distortionMixRangeID, distortionMixRangeName, "distortionMixRange", "Distortion Mix Range") \
    X(distortionInputID, distortionInputName, "distortionInput", "Distortion Input") \
    X(distortionInputRangeID, distortionInputRangeName, "distortionInputRange", "Distortion Input Range") \
    X(distortionOutputID, distortionOutputName, "distortionOutput", "Distortion Output") \
    X(distortionOutputRangeID, distortionOutputRangeName, "distortionOutputRange", "Distortion Output Range") \
    X(exciterFollowID, exciterFollowName, "exciterFollow", "Exciter Follow") \
    X(exciterFreqID, exciterFreqName, "exciterFreq", "Exciter Area") \
    X(exciterFreqRangeID, exciterFreqRangeName, "exciterFreqRange", "Exciter Area Range") \
    X(exciterMixID, exciterMixName, "exciterMix", "Exciter Mix") \
    X(exciterMixRangeID, exciterMixRangeName, "exciterMixRange", "Exciter Mix Range") \
    X(exciterAmtID, exciterAmtName, "exciterAmt", "Exciter Amount") \
    X(exciterAmtRangeID, exciterAmtRangeName, "exciterAmtRange", "Exciter Amount Range") \
    X(exciterInputID, exciterInputName, "exciterInput", "Exciter Input") \
    X(exciterInputRangeID, exciterInputRangeName, "exciterInputRange", "Exciter Input Range") \
    X(exciterOutputID, exciterOutputName, "exciterOutput", "Exciter Output") \
    X(exciterOutputRangeID, exciterOutputRangeName, "exciterOutputRange", "Exciter Output Range") \
    X(bitcrusherFollowID, bitcrusherFollowName, "bitcrusherFollow", "Bitcrusher Follow") \
    X(bitcrusherBitID, bitcrusherBitName, "bitcrusherBit", "Bitcrusher Rez") \
    X(bitcrusherBitRangeID, bitcrusherBitRangeName, "bitcrusherBitRange", "Bitcrusher Rez Range") \
    X(bitcrusherMixID, bitcrusherMixName, "bitcrusherMix", "Bitcrusher Mix") \
    X(bitcrusherMixRangeID, bitcrusherMixRangeName, "bitcrusherMixRange", "Bitcrusher Mix Range") \
    X(bitcrusherInputID, bitcrusherInputName, "bitcrusherInput", "Bitcrusher Input") \
    X(bitcrusherInputRangeID, bitcrusherInputRangeName, "bitcrusherInputRange", "Bitcrusher Input Range") \
    X(bitcrusherOutputID, bitcrusherOutputName, "bitcrusherOutput", "Bitcrusher Output") \
    X(bitcrusherOutputRangeID, bitcrusherOutputRangeName, "bitcrusherOutputRange", "Bitcrusher Output Range") \
    X(lofiFollowID, lofiFollowName, "lofiFollow", "Lofi Follow") \
    X(lofiDegradeID, lofidegradeName, "lofiDegrade", "Lofi Degrade") \
    X(lofiDegradeRangeID, lofiDegradeRangeName, "lofiDegradeRange", "Lofi Degrade Range") \
    X(lofiMixID, lofiMixName, "lofiMix", "Lofi Mix") \
    X(lofiMixRangeID, lofiMixRangeName, "lofiMixRange", "Lofi Mix Range") \
    X(lofiInputID, lofiInputName, "lofiInput", "Lofi Input") \
    X(lofiInputRangeID, lofiInputRangeName, "lofiInputRange", "Lofi Input Range") \
    X(lofiOutputID, lofiOutputName, "lofiOutput", "Lofi Output") \
    X(lofiOutputRangeID, lofiOutputRangeName, "lofiOutputRange", "Lofi Output Range") \
    X(vinylFollowID, vinylFollowName, "vinylFollow", "Vinyl Follow") \
    X(vinylAgeID, vinylAgeName, "vinylAge", "Vinyl Dust") \
    X(vinylAgeRangeID, vinylAgeRangeName, "vinylAgeRange", "Vinyl Dust Range") \
    X(vinylMixID, vinylMixName, "vinylMix", "Vinyl Mix") \
    X(vinylMixRangeID, vinylMixRangeName, "vinylMixRange", "Vinyl Mix Range") \
    X(vinylInputID, vinylInputName, "vinylInput", "Vinyl Input") \
    X(vinylInputRangeID, vinylInputRangeName, "vinylInputRange", "Vinyl Input Range") \
    X(vinylOutputID, vinylOutputName, "vinylOutput", "Vinyl Output") \
    X(vinylOutputRangeID, vinylOutputRangeName, "vinylOutputRange", "Vinyl Output Range") \
    X(vibratoFollowID, vibratoFollowName, "vibratoFollow", "Vibrato Follow") \
    X(vibratoRateID, vibratoRateName, "vibratoRate", "Vibrato Speed") \
    X(vibratoRateRangeID, vibratoRateRangeName, "vibratoRateRange", "Vibrato Speed Range") \
    X(vibratoMixID, vibratoMixName, "vibratoMix", "Vibrato Mix") \
    X(vibratoMixRangeID, vibratoMixRangeName, "vibratoMixRange", "Vibrato Mix Range") \
    X(vibratoDepthID, vibratoDepthName, "vibratoDepth", "Vibrato Depth") \
    X(vibratoDepthRangeID, vibratoDepthRangeName, "vibratoDepthRange", "Vibrato Depth Range") \
    X(vibratoInputID, vibratoInputName, "vibratoInput", "Vibrato Input") \
    X(vibratoInputRangeID, vibratoInputRangeName, "vibratoInputRange", "Vibrato Input Range") \
    X(vibratoOutputID, vibratoOutputName, "vibratoOutput", "Vibrato Output") \
    X(vibratoOutputRangeID, vibratoOutputRangeName, "vibratoOutputRange", "Vibrato Output Range") \
    X(tremoloFollowID, tremoloFollowName, "tremoloFollow", "Tremolo Follow") \
    X(tremoloSpeedID, tremoloSpeedName, "tremoloSpeed", "Tremolo Speed") \
    X(tremoloSpeedRangeID, tremoloSpeedRangeName, "tremoloSpeedRange", "Tremolo Speed Range") \
    X(tremoloMixID, tremoloMixName, "tremoloMix", "Tremolo Mix") \
    X(tremoloMixRangeID, tremoloMixRangeName, "tremoloMixRange", "Tremolo Mix Range") \
    X(tremoloDepthID, tremoloDepthName, "tremoloDepth", "Tremolo Depth") \
    X(tremoloDepthRangeID, tremoloDepthRangeName, "tremoloDepthRange", "Tremolo Depth Range") \
    X(tremoloInputID, tremoloInputName, "tremoloInput", "Tremolo Input") \
    X(tremoloInputRangeID, tremoloInputRangeName, "tremoloInputRange", "Tremolo Input Range") \
    X(tremoloOutputID, tremoloOutputName, "tremoloOutput", "Tremolo Output") \
    X(tremoloOutputRangeID, tremoloOutputRangeName, "tremoloOutputRange", "Tremolo Output Range") \
    X(tapesimFollowID, tapesimFollowName, "tapesimFollow", "Tapesim Follow") \
    X(tapesimWowID, tapesimWowName, "tapesimWow", "Tapesim Wow") \
    X(tapesimWowRangeID, tapesimWowRangeName, "tapesimWowRange", "Tapesim Wow Range") \
    X(tapesimMixID, tapesimMixName, "tapesimMix", "Tapesim Mix") \
    X(tapesimMixRangeID, tapesimMixRangeName, "tapesimMixRange", "Tapesim Mix Range") \
    X(tapesimFlutterID, tapesimFlutterName, "tapesimFlutter", "Tapesim Flutter") \
    X(tapesimFlutterRangeID, tapesimFlutterRangeName, "tapesimFlutterRange", "Tapesim Flutter Range") \
    X(tapesimInputID, tapesimInputName, "tapesimInput", "Tapesim Input") \
    X(tapesimInputRangeID, tapesimInputRangeName, "tapesimInputRange", "Tapesim Input Range") \
    X(tapesimOutputID, tapesimOutputName, "tapesimOutput", "Tapesim Output") \
    X(tapesimOutputRangeID, tapesimOutputRangeName, "tapesimOutputRange", "Tapesim Output Range") \
    X(chorusFollowID, chorusFollowName, "chorusFollow", "Chorus Follow") \
    X(chorusDepthID, chorusDepthName, "chorusDepth", "Chorus Range") \
    X(chorusDepthRangeID, chorusDepthRangeName, "chorusDepthRange", "Chorus Range Sweep") \
    X(chorusMixID, chorusMixName, "chorusMix", "Chorus Mix") \
    X(chorusMixRangeID, chorusMixRangeName, "chorusMixRange", "Chorus Mix Range") \
    X(chorusRateID, chorusRateName, "chorusRate", "Chorus Speed") \
    X(chorusRateRangeID, chorusRateRangeName, "chorusRateRange", "Chorus Speed Range") \
    X(chorusInputID, chorusInputName, "chorusInput", "Chorus Input") \
    X(chorusInputRangeID, chorusInputRangeName, "chorusInputRange", "Chorus Input Range") \
    X(chorusOutputID, chorusOutputName, "chorusOutput", "Chorus Output") \
    X(chorusOutputRangeID, chorusOutputRangeName, "chorusOutputRange", "Chorus Output Range") \
    X(flangerFollowID, flangerFollowName, "flangerFollow", "Flanger Follow") \
    X(flangerDepthID, flangerDepthName, "flangerDepth", "Flanger Depth") \
    X(flangerDepthRangeID, flangerDepthRangeName, "flangerDepthRange", "Flanger Depth Range") \
    X(flangerMixID, flangerMixName, "flangerMix", "Flanger Mix") \
    X(flangerMixRangeID, flangerMixRangeName, "flangerMixRange", "Flanger Mix Range") \
    X(flangerRateID, flangerRateName, "flangerRate", "Flanger Rate") \
    X(flangerRateRangeID, flangerRateRangeName, "flangerRateRange", "Flanger Rate Range") \
    X(flangerFeedbackID, flangerFeedbackName, "flangerFeedback", "Flanger Feedback") \
    X(flangerFeedbackRangeID, flangerFeedbackRangeName, "flangerFeedbackRange", "Flanger Feedback Range") \
    X(flangerInputID, flangerInputName, "flangerInput", "Flanger Input") \
    X(flangerInputRangeID, flangerInputRangeName, "flangerInputRange", "Flanger Input Range") \
    X(flangerOutputID, flangerOutputName, "flangerOutput", "Flanger Output") \
    X(flangerOutputRangeID, flangerOutputRangeName, "flangerOutputRange", "Flanger Output Range") \
    X(phaserFollowID, phaserFollowName, "phaserFollow", "Phaser Follow") \
    X(phaserDepthID, phaserDepthName, "phaserDepth", "Phaser Depth") \
    X(phaserDepthRangeID, phaserDepthRangeName, "phaserDepthRange", "Phaser Depth Range") \
    X(phaserMixID, phaserMixName, "phaserMix", "Phaser Mix") \
    X(phaserMixRangeID, phaserMixRangeName, "phaserMixRange", "Phaser Mix Range") \
    X(phaserRateID, phaserRateName, "phaserRate", "Phaser Rate") \
    X(phaserRateRangeID, phaserRateRangeName, "phaserRateRange", "Phaser Rate Range") \
    X(phaserOrderID, phaserOrderName, "phaserOrder", "Phaser Order") \
    X(phaserInputID, phaserInputName, "phaserInput", "Phaser Input") \
    X(phaserInputRangeID, phaserInputRangeName, "phaserInputRange", "Phaser Input Range") \
    X(phaserOutputID, phaserOutputName, "phaserOutput", "Phaser Output") \
    X(phaserOutputRangeID, phaserOutputRangeName, "phaserOutputRange", "Phaser Output Range") \
    X(deesserFollowID, deesserFollowName, "deesserFollow", "Deesser Follow") \
    X(deesserFreqID, deesserFreqName, "deesserFreq", "Deesser Filter") \
    X(deesserFreqRangeID, deesserFreqRangeName, "deesserFreqRange", "Deesser Filter Range") \
    X(deesserMixID, deesserMixName, "deesserMix", "Deesser Mix") \
    X(deesserMixRangeID, deesserMixRangeName, "deesserMixRange", "Deesser Mix Range") \
    X(deesserThresholdID, deesserThresholdName, "deesserThreshold", "Deesser Intensity") \
    X(deesserThresholdRangeID, deesserThresholdRangeName, "deesserThresholdRange", "Deesser Intensity Range") \
    X(deesserInputID, deesserInputName, "deesserInput", "Deesser Input") \
    X(deesserInputRangeID, deesserInputRangeName, "deesserInputRange", "Deesser Input Range") \
    X(deesserOutputID, deesserOutputName, "deesserOutput", "Deesser Output") \
    X(deesserOutputRangeID, deesserOutputRangeName, "deesserOutputRange", "Deesser Output Range") \
    X(delayFollowID, delayFollowName, "delayFollow", "Delay Follow") \
    X(delayTimeID, delayTimeName, "delayTime", "Delay Time") \
    X(delayTimeRangeID, delayTimeRangeName, "delayTimeRange", "Delay Time Range") \
    X(delayMixID, delayMixName, "delayMix", "Delay Mix") \
    X(delayMixRangeID, delayMixRangeName, "delayMixRange", "Delay Mix Range") \
    X(delayFeedbackID, delayFeedbackName, "delayFeedback", "Delay Feedback") \
    X(delayFeedbackRangeID, delayFeedbackRangeName, "delayFeedbackRange", "Delay Feedback Range") \
    X(delayPingPongID, delayPingPongName, "delayPingPong", "Delay Ping Pong") \
    X(delayPingPongDirectionID, delayPingPongDirectionName, "delayPingPongDirection", "Delay Ping Pong Direction") \
    X(delayInputID, delayInputName, "delayInput", "Delay Input") \
    X(delayInputRangeID, delayInputRangeName, "delayInputRange", "Delay Input Range") \
    X(delayOutputID, delayOutputName, "delayOutput", "Delay Output") \
    X(delayOutputRangeID, delayOutputRangeName, "delayOutputRange", "Delay Output Range") \
    X(reverbFollowID, reverbFollowName, "reverbFollow", "Reverb Follow") \
    X(reverbTailID, reverbTailName, "reverbTail", "Reverb Decay") \
    X(reverbTailRangeID, reverbTailRangeName, "reverbTailRange", "Reverb Decay Range") \
    X(reverbMixID, reverbMixName, "reverbMix", "Reverb Mix") \
    X(reverbMixRangeID, reverbMixRangeName, "reverbMixRange", "Reverb Mix Range") \
    X(reverbPreDelayID, reverbPreDelayName, "reverbPreDelay", "Reverb Pre-Delay") \
    X(reverbPreDelayRangeID, reverbPreDelayRangeName, "reverbPreDelayRange", "Reverb Pre-Delay Range") \
    X(reverbDiffuseID, reverbDiffuseName, "reverbDiffuse", "Reverb Diffusion") \
    X(reverbDiffuseRangeID, reverbDiffuseRangeName, "reverbDiffuseRange", "Reverb Diffusion Range") \
    X(reverbInputID, reverbInputName, "reverbInput", "Reverb Input") \
    X(reverbInputRangeID, reverbInputRangeName, "reverbInputRange", "Reverb Input Range") \
    X(reverbOutputID, reverbOutputName, "reverbOutput", "Reverb Output") \
    X(reverbOutputRangeID, reverbOutputRangeName, "reverbOutputRange", "Reverb Output Range") \
    X(spreadFollowID, spreadFollowName, "spreadFollow", "Spread Follow") \
    X(spreadWidthID, spreadWidthName, "spreadWidth", "Spread Width") \
    X(spreadWidthRangeID, spreadWidthRangeName, "spreadWidthRange", "Spread Width Range") \
    X(spreadMixID, spreadMixName, "spreadMix", "Spread Mix") \
    X(spreadMixRangeID, spreadMixRangeName, "spreadMixRange", "Spread Mix Range") \
    X(spreadInputID, spreadInputName, "spreadInput", "Spread Input") \
    X(spreadInputRangeID, spreadInputRangeName, "spreadInputRange", "Spread Input Range") \
    X(spreadOutputID, spreadOutputName, "spreadOutput", "Spread Output") \
    X(spreadOutputRangeID, spreadOutputRangeName, "spreadOutputRange", "Spread Output Range") \
    X(compressorFollowID, compressorFollowName, "compressorFollow", "Compressor Follow") \
    X(compressorThresholdID, compressorThresholdName, "compressorThreshold", "Compressor Threshold") \
    X(compressorThresholdRangeID, compressorThresholdRangeName, "compressorThresholdRange", "Compressor Threshold Range") \
    X(compressorMixID, compressorMixName, "compressorMix", "Compressor Mix") \
    X(compressorMixRangeID, compressorMixRangeName, "compressorMixRange", "Compressor Mix Range") \
    X(compressorRatioID, compressorRatioName, "compressorRatio", "Compressor Ratio") \
    X(compressorRatioRangeID, compressorRatioRangeName, "compressorRatioRange", "Compressor Ratio Range") \
    X(compressorAttackID, compressorAttackName, "compressorAttack", "Compressor Attack") \
    X(compressorAttackRangeID, compressorAttackRangeName, "compressorAttackRange", "Compressor Attack Range") \
    X(compressorReleaseID, compressorReleaseName, "compressorRelease", "Compressor Release") \
    X(compressorReleaseRangeID, compressorReleaseRangeName, "compressorReleaseRange", "Compressor Release Range") \
    X(compressorInputID, compressorInputName, "compressorInput", "Compressor Input") \
    X(compressorInputRangeID, compressorInputRangeName, "compressorInputRange", "Compressor Input Range") \
    X(compressorOutputID, compressorOutputName, "compressorOutput", "Compressor Output") \
    X(compressorOutputRangeID, compressorOutputRangeName, "compressorOutputRange", "Compressor Output Range") \
    X(limiterFollowID, limiterFollowName, "limiterFollow", "Limiter Follow") \
    X(limiterThresholdID, limiterThresholdName, "limiterThreshold", "Limiter Threshold") \
    X(limiterThresholdRangeID, limiterThresholdRangeName, "limiterThresholdRange", "Limiter Threshold Range") \
    X(limiterMixID, limiterMixName, "limiterMix", "Limiter Mix") \
    X(limiterMixRangeID, limiterMixRangeName, "limiterMixRange", "Limiter Mix Range") \
    X(limiterReleaseID, limiterReleaseName, "limiterRelease", "Limiter Release") \
    X(limiterReleaseRangeID, limiterReleaseRangeName, "limiterReleaseRange", "Limiter Release Range") \
    X(limiterInputID, limiterInputName, "limiterInput", "Limiter Input") \
    X(limiterInputRangeID, limiterInputRangeName, "limiterInputRange", "Limiter Input Range") \
    X(limiterOutputID, limiterOutputName, "limiterOutput", "Limiter Output") \
    X(limiterOutputRangeID, limiterOutputRangeName, "limiterOutputRange", "Limiter Output Range")

// Each row becomes two namespace-scope inline variables, so the inputID row gives inputID holding
// "input" and inputName holding "Input". Because they are inline, each name is one object shared
// by every file that includes the header rather than a copy per file, and no separate source file
// is needed to satisfy the one-definition rule. juce::String's constructor runs when the program
// starts, so these are not constant expressions. The same texts are also available at compile time
// through kParameterIdTable below.
#define TWV_DECLARE_PARAMETER_ID(idConstant, nameConstant, idText, nameText) \
    inline const juce::String idConstant { idText };                            \
    inline const juce::String nameConstant { nameText };
// Expanded at global scope, before namespace twv opens, so these constants are reached as
// ::inputID and so on, while the pair array below is twv::kParameterIdTable. The helper macro is
// removed straight afterwards so no includer sees it. TWV_PARAMETER_ID_TABLE itself stays defined,
// and any file that includes this header can expand it with a macro of its own.
TWV_PARAMETER_ID_TABLE (TWV_DECLARE_PARAMETER_ID)
#undef TWV_DECLARE_PARAMETER_ID

namespace twv
{
// One row of the table in a form with no constructor to run: two pointers to string literals,
// which have static storage duration and so stay valid for the whole program. Because the struct
// is an aggregate of pointers, an array of it can be constexpr and is laid down by the compiler.
// It therefore does not depend on the start-up order that the juce::String constants rely on.
struct ParameterIdPair
{
    // The identifier text, exact and case-sensitive as the table writes it, for example
    // "gateThreshold".
    const char* id;
    // The display text of the same row, for example "Gate Threshold". It can differ from the
    // identifier in more than case: "lengthSync" is shown as "Sync" and "bufOn" as "Buffer".
    const char* name;
};

// Turns a row into a braced ParameterIdPair followed by a comma; the two constant names are
// dropped and only the two texts are kept. A comma after the last element is legal in an array
// initializer, so the table macro needs no special last row.
#define TWV_PARAMETER_ID_PAIR(idConstant, nameConstant, idText, nameText) ParameterIdPair { idText, nameText },
// Index i is row i of the table: entry 0 is { "pageNum", "Page Num" }, entry 34 is { "hostSync",
// "Sync to DAW" } and entry 35 is { "gateFollow", "Gate Follow" }, the first rack row. Rows that
// name no parameter are kept here too, such as the eight listed in kIdsWithoutParameter ("fill",
// "duck" and the rest), while "currentPresetIndex" is absent. Its entries are therefore
// identifiers, not a list of the layout's parameters.
inline constexpr ParameterIdPair kParameterIdTable[] = { TWV_PARAMETER_ID_TABLE (TWV_PARAMETER_ID_PAIR) };
#undef TWV_PARAMETER_ID_PAIR

// The row count is taken from the array, so it follows any row added or removed; std::size of a
// built-in array is a constant expression. Rows kNumGlobalIdPairs through kNumParameterIdPairs - 1
// are the rack module rows.
inline constexpr int kNumParameterIdPairs = static_cast<int> (std::size (kParameterIdTable));
// Written by hand rather than derived: it marks where the global rows end, and it matches the
// table only while exactly 35 rows come before "gateFollow". If a global row is added or removed
// without changing this value, the split moves. The last global row would then count as a rack
// row, or the first rack row as a global one.
inline constexpr int kNumGlobalIdPairs = 35;

// Identifiers that name no parameter: retired controls and ones nothing reads.
inline constexpr const char* kIdsWithoutParameter[] = { "rdlyPingPong", "fill", "duck", "rvbSpill",
                                                        "fadeCurve", "phaserOrder", "delayPingPong",
                                                        "delayPingPongDirection" };

// The parameter the layout adds without a constant pair.
inline constexpr const char* kCurrentPresetIndexId = "currentPresetIndex";

// One rack module's naming. prefix starts every identifier of that module ("gate" in "gateFollow"
// and "gateThresholdRange"), and displayWord starts every one of its display names ("Gate" in
// "Gate Filter").
struct RackModuleName
{
    // Lower-case, exactly as the table writes it. Modules have different numbers of rows (13 for
    // gate, 9 for spread), so the prefix, not a fixed stride through the table, is what ties a
    // module to its rows.
    const char* prefix;
    // Capitalised as in the display names. For every module listed it is the prefix with its first
    // letter upper-case, though nothing here derives one from the other, so both must be edited
    // together.
    const char* displayWord;
};

// The rack modules in processing order; slot i is entry i.
inline constexpr RackModuleName kRackModules[] = {
    { "gate", "Gate" },           { "sidechain", "Sidechain" }, { "fade", "Fade" },
    { "lopass", "Lopass" },       { "hipass", "Hipass" },       { "telephone", "Telephone" },
    { "saturation", "Saturation" }, { "distortion", "Distortion" }, { "exciter", "Exciter" },
    { "bitcrusher", "Bitcrusher" }, { "lofi", "Lofi" },         { "vinyl", "Vinyl" },
    { "vibrato", "Vibrato" },     { "tremolo", "Tremolo" },     { "tapesim", "Tapesim" },
    { "chorus", "Chorus" },       { "flanger", "Flanger" },     { "phaser", "Phaser" },
    { "deesser", "Deesser" },     { "delay", "Delay" },         { "reverb", "Reverb" },
    { "spread", "Spread" },       { "compressor", "Compressor" }, { "limiter", "Limiter" },
};

// The count is 24, giving slots 0 (gate) to 23 (limiter). The order of kRackModules is the order
// of the module blocks in the table, so walking kParameterIdTable from kNumGlobalIdPairs meets the
// modules in slot order.
inline constexpr int kNumRackModules = static_cast<int> (std::size (kRackModules));

// This is a declaration only. Because it is neither inline nor constexpr, its definition must
// appear once in a single source file for a call to link. It takes the identifier as a C string,
// the same form that kParameterIdTable, kIdsWithoutParameter and kCurrentPresetIndexId hold.
bool namesParameter (const char* id);
} // namespace twv
