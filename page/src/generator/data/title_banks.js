// Word banks of the generated song titles, one per family group: title patterns and the word lists they name.
const words = (text) => Object.freeze(text.split(',').map((w) => w.trim()));

export const AI_TITLE_BANKS = Object.freeze({
  jazz: {
    templates: [
      '{adj} {noun}',
      '{color} {noun}',
      '{place} After {time}',
      '{noun} In {place}',
      '{time} On {place}',
      '{adj} {noun} Club',
      '{color} {noun} Parade',
      '{noun} At {time}',
      '{place} {noun}',
      '{adj} {color} {noun}',
    ],
    adj: words(
      'Velvet, Blue, Cool, Late, Smoky, Quiet, Golden, Silken, Moonlit, Lowdown, Tender, Secret, Lazy, Burnished, Polished, Slow, Dusky, Afterhours, Brass, Soft, Urban, Honeyed, Clever, Shadowed, Lush, Satin, Loose, Deep, Mellow, Nocturnal, Bright, Glassy, Silvered, Warm, Classic, Electric, Fine, Velour, Gentle, Faded, Cobalt, Midnight, Amber, Rare, Loose-Limbed, Downtown, Nightbound, Swaying',
    ),
    noun: words(
      'Session, Boulevard, Mist, Corner, Whisper, Parade, Lantern, Cadence, Nocturne, Avenue, Shuffle, Ember, Moon, Alley, Tone, Harbor, Rendezvous, Starlight, Drift, Room, Glow, Sketch, Pulse, Ballad, Silhouette, Story, District, Breeze, Signal, Memory, Velvet, Step, Bridge, Nightcap, Promenade, Echo, Streetlight, Serenade, Sidewalk, Mirage, Portrait, Crescent, Marquee, Backbeat, Suite, Horizon, Line',
    ),
    color: words(
      'Blue, Amber, Ivory, Indigo, Crimson, Silver, Bronze, Sapphire, Onyx, Scarlet, Gold, Pearl, Teal, Copper, Violet',
    ),
    place: words(
      'Harlem, Soho, Uptown, Backroom, Downtown, Riverside, Midtown, Blue Room, Broadway, King Street, Canal Street, The Corner, Chelsea, Montmartre, Left Bank, The Rooftop, River Walk, Old Town, Southside',
    ),
    time: words(
      'Midnight, Dawn, Sunset, Afterhours, Daybreak, Blue Hour, Last Call, 2AM, First Light, Late Sunday, Friday Night, Moonrise',
    ),
  },
  rock: {
    templates: [
      '{adj} {noun}',
      '{verb} The {noun}',
      '{place} {noun}',
      '{color} {noun}',
      '{noun} {suffix}',
      '{adj} {place}',
      '{time} {noun}',
      '{verb} Through {place}',
      '{adj} {color} {noun}',
      '{noun} On Fire',
    ],
    adj: words(
      'Wild, Broken, Electric, Loud, Savage, Rusty, Restless, Burning, Reckless, Heavy, Iron, Raw, Rebel, Thunder, Hungry, Fast, Crooked, Steel, Wicked, Lonely, Feral, Black, Runaway, Howling, Shattered, Jagged, Stone, Dirty, Roaring, Outlaw, Frozen, Bleeding, Faded, Hollow, Stubborn, Furious, Midnight, Golden, Neon, Cold, Solid, Distant, Static, Open, Final',
    ),
    noun: words(
      'Highway, Voltage, Fireline, Engine, Thunder, Riot, Anthem, Road, Machine, Revolver, Storm, Signal, Rebellion, Heart, Wire, Chain, Spark, Outlaw, Crossroads, Siren, Skyline, Bullet, Hammer, Rider, Flame, Canyon, Gasoline, Fever, Echo, Prophet, Avalanche, Radio, Cathedral, Wolf, Diesel, Shadow, Tornado, Mountain, River, Amplifier, Razor, Horizon',
    ),
    color: words('Black, Red, Crimson, Silver, Chrome, Steel, Scarlet, Grey, Gold, White, Rust, Blue'),
    place: words(
      'Route 66, Downtown, The Desert, Main Street, Backstreet, The Border, Rust Belt, Motor City, The Valley, Ghost Town, The Underpass, Dead End, Freeway, The Docks',
    ),
    time: words('Midnight, Dawn, Sundown, Friday Night, Last Call, Daybreak'),
    verb: words('Break, Burn, Chase, Ride, Shake, Crash, Run, Drive, Rise, Fight'),
    suffix: words('Blues, Boogie, Stomp, Ride, Rumble, Anthem, Riot, Run, Rocker, Drive'),
  },
  urban: {
    templates: [
      '{adj} {noun}',
      '{time} {noun}',
      '{noun} {suffix}',
      '{verb} {noun}',
      '{adj} {color} {noun}',
      '{place} {noun}',
      '{time} In {place}',
      '{noun} Season',
      '{verb} The {noun}',
      '{adj} {noun} Tape',
    ],
    adj: words(
      'Lowkey, Velvet, Dirty, Smooth, Slick, Heavy, Golden, Fresh, Cold, Hazy, Shady, Bold, Loose, Sticky, Crisp, Deep, Late, Quiet, Raw, Sweet, Hot, Rough, Steady, Fly, Lazy, Greasy, Solid, Hidden, Bright, Wavy, Stoned, Cool, Real, Swift, Nasty, Silky, Chill, Dusty, Humid, Tight',
    ),
    noun: words(
      'Motion, Heat, Signal, Flow, Groove, Bounce, Hustle, Vibe, Pocket, Block, Rhythm, Glow, Corner, Ride, Cypher, Rooftop, Skyline, Lights, Pressure, Drip, Money, Crown, Echo, Sauce, Weekend, Swagger, Grind, Static, Thunder, Breeze, Frequency, Wave, Backbeat, Mirror, Jewel, Hour, Fever, Street',
    ),
    color: words('Gold, Purple, Black, Platinum, Violet, Cherry, Jade, Cream, Chrome, Burgundy'),
    place: words(
      'Uptown, Southside, The Block, Eastside, Brooklyn, Downtown, The Corner, Westside, The Strip, Midtown',
    ),
    time: words('Midnight, Late Night, Sunday, Friday, After Dark, Summer, 3AM, Tonight, Sunrise, Weekend'),
    verb: words('Move, Bounce, Slide, Roll, Ride, Groove, Shake, Flex, Cruise, Float'),
    suffix: words('Funk, Jam, Groove, Theory, Remix, Session, Tape, Bounce, Joint, Cut, Stroll, Mode'),
  },
  lofi: {
    templates: [
      '{time} In {place}',
      '{adj} {noun}',
      '{weather} {noun}',
      '{noun} Dreams',
      '{adj} {place}',
      '{time} {noun}',
      '{weather} In {place}',
      '{adj} Little {noun}',
      '{noun} At {time}',
      '{place} Sketches',
    ],
    adj: words(
      'Quiet, Soft, Faded, Sleepy, Hazy, Dusty, Warm, Gentle, Tired, Cozy, Mellow, Blurry, Distant, Lazy, Slow, Sunny, Muted, Foggy, Worn, Fuzzy, Pale, Tender, Drowsy, Calm, Still, Lonely, Fragile, Golden, Grainy, Velvet',
    ),
    noun: words(
      'Memories, Letters, Static, Tapes, Polaroids, Notebook, Coffee, Window, Pages, Daydream, Lanterns, Postcards, Records, Cassette, Blanket, Plants, Shadows, Streetlights, Homework, Teacup, Radio, Clouds, Pillow, Sketchbook, Reverie, Whispers, Echoes, Candles, Bookshelf, Souvenir',
    ),
    place: words(
      'The Attic, The Library, The Cafe, My Room, The Rooftop, The Park, The Bus Stop, The Laundromat, The Balcony, The Train, Old Street, The Garden',
    ),
    time: words(
      'Late Night, Sunday Morning, 2AM, Rainy Afternoon, Twilight, Early Dawn, Study Hour, Midnight, Golden Hour, Lazy Sunday',
    ),
    weather: words('Rainy, Snowy, Cloudy, Misty, Drizzle, Foggy, Windy, Stormy, Overcast, Sunshower'),
  },
  cinematic: {
    templates: [
      '{adj} {noun}',
      '{noun} Of {place}',
      '{time} {noun}',
      '{color} {noun}',
      '{adj} {place}',
      '{time} Of {noun}',
      '{noun} Beyond {place}',
      '{adj} Last {noun}',
      '{color} {place}',
      '{noun} At First Light',
    ],
    adj: words(
      'Hidden, Silent, Fading, Eternal, Distant, Lost, Ancient, Rising, Fallen, Broken, Endless, Forgotten, Frozen, Sacred, Shattered, Vast, Secret, Burning, Haunted, Glorious, Solemn, Dark, Luminous, Wandering, Final, Crimson, Infinite, Quiet, Heroic, Mournful, Veiled, Timeless, Restless, Radiant',
    ),
    noun: words(
      'Horizons, Signal, Empire, Kingdom, Legacy, Voyage, Requiem, Echoes, Shadows, Odyssey, Dominion, Prophecy, Sanctuary, Citadel, Memory, Reckoning, Ascent, Tide, Oath, Frontier, Dawn, Storm, Monument, Crown, Exodus, Lament, Covenant, Journey, Arrival, Silence',
    ),
    color: words('Crimson, Silver, Golden, Ashen, Obsidian, Ivory, Azure, Scarlet, Ebony, Pale, Amber, Grey'),
    place: words(
      'The North, Distant Shores, The Abyss, The Stars, The Mountains, The Deep, The Valley, Forgotten Lands, The Sea, The Ruins, The Void, The Citadel, Winter, The Desert, The Skies, The Forest, The Frontier, The Last City',
    ),
    time: words('Dawn, Dusk, Twilight, Midnight, Nightfall, Daybreak, Winter, The Eclipse, The End'),
  },
  electronic: {
    templates: [
      '{color} {noun}',
      '{adj} {noun}',
      '{noun} {suffix}',
      '{time} {noun}',
      '{adj} {color} {noun}',
      '{noun} In Motion',
      '{color} {suffix}',
      '{time} Protocol',
      '{adj} {noun} System',
      '{place} {noun}',
    ],
    adj: words(
      'Neon, Digital, Electric, Cosmic, Hyper, Binary, Synthetic, Orbital, Quantum, Liquid, Chrome, Glitch, Infinite, Pulsing, Lunar, Solar, Stellar, Crystal, Magnetic, Radiant, Sonic, Virtual, Atomic, Euphoric, Hypnotic, Kinetic, Spectral, Static, Turbo, Ultra, Vivid, Wired, Zero',
    ),
    noun: words(
      'Signal, Drift, Circuit, Pulse, Voltage, Frequency, Horizon, Vector, Matrix, Orbit, Grid, Prism, Nebula, Reactor, Satellite, Wave, Echo, Spectrum, Motion, Hologram, Beacon, Interface, Current, Galaxy, Machine, Particle, Laser, Transmission, Code, Skyline',
    ),
    color: words(
      'Cyan, Magenta, Violet, Ultraviolet, Chrome, Neon, Electric Blue, Silver, Indigo, Emerald, Ruby, Infrared',
    ),
    place: words('Tokyo, Berlin, The Club, Cyberspace, Orbit, The Warehouse, Neo City, The Grid'),
    time: words('Midnight, Afterhours, Sunrise, 4AM, Peak Time, Nightshift, Daybreak'),
    suffix: words('Mode, Drive, Theory, Loop, Sequence, Overdrive, Protocol, Reboot, Transit, Rush, Dream, Effect'),
  },
  western: {
    templates: [
      '{adj} {noun}',
      '{place} {noun}',
      '{time} On The {noun}',
      '{color} {noun}',
      '{adj} {place}',
      '{noun} At Sundown',
      '{time} Ride',
      '{place} Wind',
      '{adj} Last {noun}',
    ],
    adj: words(
      'Dusty, Lonesome, Golden, Wild, Rusty, Lonely, Weary, Silent, Restless, Faded, Hollow, Burning, Open, Rugged, Wandering, Forgotten, Sunburnt, Distant, Stubborn, Quiet',
    ),
    noun: words(
      'Trail, Prairie, Sunset, Saddle, Canyon, Frontier, Horizon, Rider, Outlaw, Mesa, Campfire, Cattle Drive, Tumbleweed, Sheriff, Stagecoach, Spur, River, Ranch, Bandit, Wagon, Drifter, Creek',
    ),
    color: words('Red, Golden, Copper, Dust, Amber, Sage'),
    place: words('Tombstone, Santa Fe, Rio Grande, Dry Creek, El Paso, Silver City, Dodge City, Badlands, Abilene'),
    time: words('Sundown, High Noon, Dawn, Dusk, Midnight, Daybreak'),
  },
  reggae: {
    templates: [
      '{adj} {noun}',
      '{place} {noun}',
      '{noun} {suffix}',
      '{time} {noun}',
      '{adj} {color} {noun}',
      '{time} In {place}',
      '{place} Breeze',
      '{adj} Morning {noun}',
    ],
    adj: words(
      'Island, Golden, Easy, Sunny, Irie, Mellow, Rootsy, Humble, Lazy, Warm, Sweet, Steady, Gentle, Natural, Bright, Peaceful, Free, Rising, Tropical, Joyful',
    ),
    noun: words(
      'Breeze, Harbor, Motion, Sunshine, Rhythm, Shore, Tide, Vibration, Riddim, Sunrise, Palm, Lagoon, Harmony, Freedom, Skank, Feeling, Horizon, Journey, Wave, Message',
    ),
    color: words('Green, Gold, Red, Coral, Turquoise, Sunset'),
    place: words('Kingston, Trenchtown, Montego Bay, Negril, Ocho Rios, The Beach, The Yard, The Harbor, Zion'),
    time: words('Sunday, Sunrise, Sunset, Midday, Evening, Weekend'),
    suffix: words('Dub, Skank, Riddim, Rock, Roots, Steppers, Version, Vibes'),
  },
  pop: {
    templates: [
      '{adj} {noun}',
      '{time} {noun}',
      '{color} {noun}',
      '{verb} {noun}',
      '{adj} {color} {noun}',
      '{noun} Tonight',
      '{time} In Motion',
      '{verb} The {noun}',
      '{place} {noun}',
      '{noun} Forever',
    ],
    adj: words(
      'Golden, Bright, Wild, Sweet, Shining, Brave, Young, Electric, Dreamy, Fearless, Endless, Lucky, Starry, Crazy, Perfect, Sunny, Glowing, Summer, Secret, Restless, Little, Candy, Sparkling, Happy, Lovely, Magic, Radiant, Velvet, Shimmering, Dizzy',
    ),
    noun: words(
      'Heartbeat, Skyline, Replay, Fireworks, Daydream, Sunrise, Promise, Paradise, Satellite, Rollercoaster, Butterfly, Champagne, Postcard, Diamond, Rainbow, Echo, Starlight, Carousel, Mirror, Rhythm, Kaleidoscope, Headlights, Moment, Melody, Polaroid, Galaxy, Anthem, Sparkle, Horizon, Heartline',
    ),
    color: words('Pink, Gold, Silver, Blue, Lilac, Peach, Cherry, Neon, Lavender, Coral'),
    place: words('Hollywood, Downtown, The City, Ocean Drive, Paris, The Dancefloor, Sunset Boulevard'),
    time: words('Midnight, Summer, Saturday, Tonight, Weekend, Sunrise, Forever, Daylight'),
    verb: words('Chase, Dance, Shine, Dream, Fly, Kiss, Light Up, Feel, Run, Hold'),
  },
  world: {
    templates: [
      '{adj} {noun}',
      '{place} {noun}',
      '{time} {noun}',
      '{color} {noun}',
      '{adj} {place}',
      '{noun} Of {place}',
      '{time} In {place}',
      '{color} {place}',
      '{adj} {noun} Dance',
    ],
    adj: words(
      'Golden, Desert, Sacred, Ancient, Wandering, Silken, Spice, Distant, Mystic, Nomad, Royal, Hidden, Sunlit, Fiery, Dancing, Jeweled, Misty, Whirling, Painted, Eternal, Secret, Blessed',
    ),
    noun: words(
      'Caravan, Wind, Market, Bazaar, Oasis, Lantern, Spirit, Mirage, Festival, Temple, Journey, Carpet, Courtyard, Fountain, River, Wedding, Harvest, Melody, Pilgrim, Dunes, Horizon, Village',
    ),
    color: words('Saffron, Indigo, Crimson, Turquoise, Ochre, Emerald, Gold, Ruby'),
    place: words(
      'Istanbul, Cairo, Marrakesh, Sarajevo, Odessa, Bombay, Bucharest, The Steppe, Jaipur, Baghdad, The Silk Road, Andalusia, The Danube, Kyiv, Varanasi',
    ),
    time: words('Dawn, Dusk, Midnight, Sunset, Harvest, Moonrise, Twilight'),
  },
});
