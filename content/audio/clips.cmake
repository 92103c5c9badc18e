# Every sound of the game: one row per player and id, with the volume the player gives that id
# and, for spoken clips, the line the guide says in each language (also shown as its caption).
#
#   spacegame_narration(PLAYER ID NAME VOLUME tr "line" en "line")   the guide speaks
#   spacegame_cheer(PLAYER ID NAME VOLUME tr "line" en "line")       a short spoken cheer
#   spacegame_effect(PLAYER ID NAME VOLUME sox...)      a sox recipe
#   spacegame_loop(PLAYER ID NAME VOLUME SECONDS sox...) a seamless loop (SECONDS faded over its start)
#   spacegame_tune(PLAYER ID NAME VOLUME BEAT_MS MELODY BASS)
#
# A line holds no double quote, semicolon or backslash. Effects and music are shared by every
# language; each spoken line is made once per language, by that language's voice:
#
#   spacegame_voice(CODE SYNTH VOICE LINE_PITCH LINE_SPEED CHEER_PITCH CHEER_SPEED)
#
# CODE is the language's code (its catalogue po/CODE.po); SYNTH espeak-ng (PITCH 0-99, SPEED words
# a minute) or festival (PITCH "-", SPEED the voice's own pace times this). The first voice is the
# one a line missing in another language is spoken in; the build warns about such a line.
#
# Players: "Sound" (the persistent narration player), "Managers" (the flight's own narration
# player), "Other" (effects), "Music", "Rocket" (the thruster hum). Clips are levelled so that,
# at the volume their player gives them, every clip of a kind is heard equally loud (RMS, dBFS):
set(SPACEGAME_VOICE_DB -34.0)
# ... spoken lines, where libebur128 is there to measure them, by their EBU R128 loudness (LUFS,
# heard on both speakers), so every language's voice is as loud as the others: -18 LUFS through the mix.
set(SPACEGAME_VOICE_LUFS -30.5)
set(SPACEGAME_EFFECT_DB -33.0)
set(SPACEGAME_HUM_DB -38.0)
set(SPACEGAME_MUSIC_DB -40.0)
# The mix then lifts the sum of every sound by a make-up gain (dB) and limits its true peak
# (dBTP), so that what is heard is as loud as children's apps play, and nothing clips when
# sounds overlap. scripts/loudness-check.sh measures the result (EBU R128).
set(SPACEGAME_MIX_MAKEUP_DB 12.5)
set(SPACEGAME_MIX_CEILING_DBTP -1.0)

# Turkish: espeak-ng's Turkish voice, warm and unhurried; cheers a little higher and quicker.
spacegame_voice(tr espeak-ng tr+f3 62 140 78 160)
# English: Festival's HTS voice (festvox-us-slt-hts), far more natural than espeak-ng's English
# voices; slower than its own pace (about 155 words a minute for lines), cheers a little quicker.
spacegame_voice(en festival cmu_us_slt_arctic_hts - 0.8 - 0.9)

# ---- "Sound": buttons, coins, bumps, cheers, the launch and the workshop's advice ----
spacegame_effect(Sound 0 button 0.275 synth 0.12 sine 660-990 fade 0.003 0.12 0.09)
# A coin: a soft, short tick, so that a string of coins patters rather than rings.
spacegame_effect(Sound 1 coin 0.275
  synth 0.07 sine 2093 synth 0.07 sine mix 3136 fade 0.002 0.07 0.06)
spacegame_effect(Sound 2 obstacle 0.275
  synth 0.35 sine 160-60 fade 0 0.35 0.3 synth 0.35 brownnoise mix lowpass 700 fade 0 0.35 0.2)
spacegame_cheer(Sound 3 cheer 0.275
  tr "Yaşasın! Harika iş çıkardın!"
  en "Hooray! You did a great job!")
# Lift-off: a roar that swells as the rocket climbs out of view (5 s, the camera's climb), with
# enough of it above 200 Hz to be heard on a tablet's small speakers.
spacegame_effect(Sound 6 launch 0.275
  synth 5 brownnoise synth 5 pinknoise mix synth 5 sine mix 70-240
  highpass 120 lowpass 3000 tremolo 14 30 fade q 0.5 5 1.6)
spacegame_narration(Sound 7 greeting 1.0
  tr "Merhaba, ben Orbo! Haydi, büyük düğmeye dokun ve roketini yap."
  en "Hello, I'm Orbo! Tap the big button and build your rocket.")
spacegame_narration(Sound 8 strong_enough 0.1
  tr "Roketin çok güçlü! Şimdi fırlatma düğmesine dokun."
  en "Your rocket is super strong! Now tap the launch button.")
spacegame_narration(Sound 9 too_weak 0.1
  tr "Roketin biraz zayıf. Yeni parçalar al, onu güçlendir!"
  en "Your rocket is a bit weak. New parts will make it stronger!")
spacegame_narration(Sound 10 who_is_playing 0.275
  tr "Kim oynuyor? Resmine dokun!"
  en "Who is playing? Tap your picture!")

# ---- "Managers": the flight's narrations: arrivals, farewells, the map's reveals. Which one a
# space object plays is its row in content/space_objects.cpp; the game plays them by name. ----
spacegame_narration(Managers 0 arrive_sun 0.275
  tr "Güneş'e geldin! Çok sıcak, hadi geri dönelim."
  en "You reached the Sun! It's very hot, let's go back.")
spacegame_narration(Managers 1 arrive_mercury 0.275
  tr "Merkür'e geldin! Güneş'e en yakın gezegen burası."
  en "You reached Mercury! It's the planet closest to the Sun.")
spacegame_narration(Managers 2 arrive_venus 0.275
  tr "Venüs'e geldin! Bulutlarına bak, ne kadar parlak!"
  en "You reached Venus! Look at its clouds, so bright!")
spacegame_narration(Managers 3 arrive_earth 0.275
  tr "Dünya'ya hoş geldin! Burası bizim güzel evimiz."
  en "Welcome to Earth! This is our beautiful home.")
spacegame_narration(Managers 4 arrive_mars 0.275
  tr "Mars'a geldin! Kırmızı tozlarına bak, aferin sana!"
  en "You reached Mars! Look at its red dust. Well done!")
spacegame_narration(Managers 5 arrive_jupiter 0.275
  tr "Jüpiter'e geldin! En büyük gezegen burası, kocaman!"
  en "You reached Jupiter! It's the biggest planet of all, it's huge!")
spacegame_narration(Managers 6 arrive_saturn 0.275
  tr "Satürn'e geldin! Halkalarına bak, ne güzel!"
  en "You reached Saturn! Look at its rings, how pretty!")
spacegame_narration(Managers 7 arrive_uranus 1.0
  tr "Uranüs'e geldin! Yan yatmış dönüyor, ne komik!"
  en "You reached Uranus! It spins on its side, how funny!")
spacegame_narration(Managers 8 arrive_neptune 0.1
  tr "Neptün'e geldin! En uzak gezegen, harikasın!"
  en "You reached Neptune! The farthest planet. You're amazing!")
spacegame_narration(Managers 9 leave_earth 0.1
  tr "Güle güle Dünya! Oku takip et, haydi uçalım!"
  en "Bye-bye, Earth! Follow the arrow, let's fly!")
spacegame_narration(Managers 10 mission_complete 0.275
  tr "Görevi bitirdin, aferin! Şimdi eve dönelim."
  en "You finished the mission, well done! Now let's go home.")
spacegame_narration(Managers 11 found_jupiter 0.275
  tr "Bak, yeni gezegen: Jüpiter! Haydi, oraya uçalım."
  en "Look, a new planet: Jupiter! Let's fly there.")
spacegame_narration(Managers 12 found_mars 0.275
  tr "Bak, yeni gezegen: Mars! Haydi, oraya uçalım."
  en "Look, a new planet: Mars! Let's fly there.")
spacegame_narration(Managers 13 found_mercury 0.275
  tr "Bak, yeni gezegen: Merkür! Haydi, oraya uçalım."
  en "Look, a new planet: Mercury! Let's fly there.")
spacegame_narration(Managers 14 found_neptune 0.275
  tr "Bak, yeni gezegen: Neptün! Haydi, oraya uçalım."
  en "Look, a new planet: Neptune! Let's fly there.")
spacegame_narration(Managers 15 found_saturn 0.275
  tr "Bak, yeni gezegen: Satürn! Haydi, oraya uçalım."
  en "Look, a new planet: Saturn! Let's fly there.")
spacegame_narration(Managers 16 found_uranus 0.275
  tr "Bak, yeni gezegen: Uranüs! Haydi, oraya uçalım."
  en "Look, a new planet: Uranus! Let's fly there.")
spacegame_narration(Managers 17 found_venus 0.275
  tr "Bak, yeni gezegen: Venüs! Haydi, oraya uçalım."
  en "Look, a new planet: Venus! Let's fly there.")
spacegame_narration(Managers 18 near_neptune 0.275
  tr "Neptün çok yakında! Oka doğru uçmaya devam et."
  en "Neptune is very close! Keep flying where the arrow points.")
# Said when the pointer has been red for a while: the way back is to follow the arrow.
spacegame_narration(Managers 19 follow_arrow 0.275
  tr "Oku takip et! Ok yeşil olunca doğru yoldasın."
  en "Follow the arrow! When it turns green, you're going the right way.")

# ---- "Other": effects. 0 to 7 are the workshop's buttons and teleporters, a soft pop on the
# notes of a major pentatonic scale, so any random pick sounds friendly. ----
spacegame_effect(Other 0 pop_c 0.171 synth 0.14 sine 523-784 fade 0.003 0.14 0.1)
spacegame_effect(Other 1 pop_d 0.171 synth 0.14 sine 587-880 fade 0.003 0.14 0.1)
spacegame_effect(Other 2 pop_e 0.171 synth 0.14 sine 659-988 fade 0.003 0.14 0.1)
spacegame_effect(Other 3 pop_g 0.171 synth 0.14 sine 784-1175 fade 0.003 0.14 0.1)
spacegame_effect(Other 4 pop_a 0.171 synth 0.14 sine 880-1319 fade 0.003 0.14 0.1)
spacegame_effect(Other 5 pluck_c 0.171 synth 0.25 pluck C5 fade 0.003 0.25 0.15)
spacegame_effect(Other 6 pluck_e 0.171 synth 0.25 pluck E5 fade 0.003 0.25 0.15)
spacegame_effect(Other 7 pluck_g 0.171 synth 0.25 pluck G5 fade 0.003 0.25 0.15)
# The countdown: a beep with each digit, 3, 2 and 1, a second apart; the last one a little longer.
spacegame_effect(Other 8 countdown 0.8
  synth 0.25 sine 880 fade 0.005 0.25 0.1 : synth 0.75 sine 440 vol 0 :
  synth 0.25 sine 880 fade 0.005 0.25 0.1 : synth 0.75 sine 440 vol 0 :
  synth 0.45 sine 880 fade 0.005 0.45 0.25)
spacegame_effect(Other 9 turbo 0.171
  synth 0.7 pinknoise synth 0.7 sine mix 200-900 bandpass 900 600 fade 0.05 0.7 0.35)
spacegame_effect(Other 10 sparkle 0.171
  synth 0.1 pluck E6 fade 0.003 0.1 0.05 : synth 0.3 pluck B6 fade 0.003 0.3 0.25)
spacegame_cheer(Other 11 cheer_go_on 0.171
  tr "Sorun yok, devam et!"
  en "That's okay, keep going!")
spacegame_effect(Other 12 chime_up 0.171
  synth 0.12 pluck C6 fade 0.003 0.12 0.05 : synth 0.12 pluck E6 fade 0.003 0.12 0.05 :
  synth 0.3 pluck G6 fade 0.003 0.3 0.25)
spacegame_effect(Other 13 chime_down 0.171
  synth 0.12 pluck G6 fade 0.003 0.12 0.05 : synth 0.12 pluck E6 fade 0.003 0.12 0.05 :
  synth 0.3 pluck C6 fade 0.003 0.3 0.25)
spacegame_cheer(Other 14 cheer_careful 0.171
  tr "Dikkat et, sen yaparsın!"
  en "Be careful, you can do it!")
spacegame_cheer(Other 15 cheer_coins 0.171
  tr "Yaşasın! On altın daha!"
  en "Hooray! Ten more coins!")
spacegame_effect(Other 16 slide_in 1.0
  synth 0.4 pinknoise synth 0.4 sine mix 400-1200 bandpass 1000 800 fade 0.1 0.4 0.25)
spacegame_effect(Other 17 slide_out 1.0
  synth 0.4 pinknoise synth 0.4 sine mix 1200-400 bandpass 1000 800 fade 0.1 0.4 0.25)
# The badge screen: a short, bright fanfare rising through a major chord.
spacegame_effect(Other 18 fanfare 0.171
  synth 0.13 pluck C5 fade 0.003 0.13 0.04 : synth 0.13 pluck E5 fade 0.003 0.13 0.04 :
  synth 0.13 pluck G5 fade 0.003 0.13 0.04 :
  synth 0.7 pluck C6 synth 0.7 pluck mix E5 synth 0.7 pluck mix G5 fade 0.003 0.7 0.5)

# ---- "Rocket": a soft, low engine hum that loops without a click ----
spacegame_loop(Rocket 0 thruster 1.0 0.5 synth 2.5 brownnoise synth 2.5 sine mix 110 lowpass 500)

# ---- "Music": a cheerful plucked tune in C major, 0.3 s a beat, looped in every scene ----
set(tune_a C5 E5 G5 E5 A5 G5 E5:2 D5 E5 G5 E5 D5 C5 D5:2 C5 E5 G5 C6 A5 G5 E5:2 D5 E5 D5 A4 C5:4)
set(tune_b G5 A5 G5 E5 C5 D5 E5:2 F5 G5 A5 G5 E5 D5 C5:2 E5 G5 A5 C6 A5 G5 E5 C5 D5:2 G4:2 C5:4)
set(tune_c E5 E5 G5 G5 A5 A5 G5:2 F5 F5 E5 E5 D5 D5 C5:2 G5 G5 F5 F5 E5 E5 D5:2 G5 F5 E5 D5 C5:4)
set(bass_a C3:4 F3:4 G3:4 C3:4 C3:4 F3:4 G3:4 C3:4)
set(bass_b C3:4 G3:4 F3:4 C3:4 A2:4 F3:4 G3:4 C3:4)
spacegame_tune(Music 0 music 0.12 300
  "${tune_a};${tune_b};${tune_a};${tune_c};${tune_a};${tune_b};${tune_c}"
  "${bass_a};${bass_b};${bass_a};${bass_b};${bass_a};${bass_b};${bass_b}")
