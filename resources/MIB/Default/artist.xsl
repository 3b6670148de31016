<?xml version="1.0" encoding="UTF-8"?>
<!-- The artist page: picture, years, genres, labels, aliases, biography, relations, albums, most played, and the
     tabs of the further pages. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Artist">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <div class="head">
          <xsl:call-template name="picture">
            <xsl:with-param name="path" select="ArtistInfo/Picture/@location"/>
            <xsl:with-param name="class" select="'artist'"/>
          </xsl:call-template>
          <table class="facts">
            <xsl:if test="string(ActiveYears/@start) != ''">
              <tr><td class="name"><xsl:value-of select="$T_019"/></td>
                <td><xsl:value-of select="ActiveYears/@start"/>
                  <xsl:if test="string(ActiveYears/@end) != ''"> - <xsl:value-of select="ActiveYears/@end"/></xsl:if></td></tr>
            </xsl:if>
            <xsl:if test="Genres/Genre">
              <tr><td class="name"><xsl:value-of select="$T_013"/></td>
                <td><xsl:for-each select="Genres/Genre">
                  <xsl:if test="position() &gt; 1">, </xsl:if>
                  <xsl:call-template name="command-link">
                    <xsl:with-param name="member" select="'ShowGenre'"/>
                    <xsl:with-param name="argument" select="@name"/>
                    <xsl:with-param name="text" select="@name"/>
                  </xsl:call-template>
                </xsl:for-each></td></tr>
            </xsl:if>
            <xsl:if test="ArtistInfo/Labels/Label">
              <tr><td class="name"><xsl:value-of select="$T_014"/></td>
                <td><xsl:for-each select="ArtistInfo/Labels/Label">
                  <xsl:if test="position() &gt; 1">, </xsl:if>
                  <xsl:call-template name="command-link">
                    <xsl:with-param name="member" select="'ShowLabel'"/>
                    <xsl:with-param name="argument" select="@name"/>
                    <xsl:with-param name="text" select="@name"/>
                  </xsl:call-template>
                </xsl:for-each></td></tr>
            </xsl:if>
            <xsl:if test="ArtistInfo/Akas/Aka">
              <tr><td class="name"><xsl:value-of select="$T_016"/></td>
                <td><xsl:for-each select="ArtistInfo/Akas/Aka">
                  <xsl:if test="position() &gt; 1">, </xsl:if>
                  <xsl:call-template name="artist-link">
                    <xsl:with-param name="name" select="@name"/>
                    <xsl:with-param name="available" select="@available"/>
                  </xsl:call-template>
                </xsl:for-each></td></tr>
            </xsl:if>
          </table>
        </div>
        <xsl:if test="string(ArtistInfo/Biography) != ''">
          <h2><xsl:value-of select="$T_006"/></h2>
          <div class="biography"><xsl:value-of select="ArtistInfo/Biography" disable-output-escaping="yes"/></div>
        </xsl:if>
        <xsl:if test="Relations/Relation">
          <h2><xsl:value-of select="$T_011"/></h2>
          <ul class="relations">
            <xsl:for-each select="Relations/Relation">
              <li class="type{@type}">
                <xsl:if test="@type = '7'"><xsl:value-of select="$T_017"/>: </xsl:if>
                <xsl:call-template name="artist-link">
                  <xsl:with-param name="name" select="@artist"/>
                  <xsl:with-param name="available" select="@available"/>
                </xsl:call-template>
              </li>
            </xsl:for-each>
          </ul>
        </xsl:if>
        <xsl:apply-templates select="Albumpictures"/>
        <xsl:apply-templates select="Apperancespictures"/>
        <xsl:if test="most-played/item">
          <h2><xsl:value-of select="$T_015"/></h2>
          <table class="most-played">
            <xsl:for-each select="most-played/item">
              <tr><td class="rank"><xsl:value-of select="@rank"/></td><td><xsl:value-of select="@title"/></td>
                <td><progress class="bar" max="120" value="{@width}"></progress></td>
                <td class="count"><xsl:value-of select="@playcounter"/></td></tr>
            </xsl:for-each>
          </table>
        </xsl:if>
        <!-- The artist's further pages, fetched from the program when their tab is chosen. -->
        <div class="artist-tabs" data-artist="{@name}" data-others="{$T_081}" data-secondary="{$T_082}">
          <p class="tabs">
            <a class="tab" href="#" role="button" data-member="MIBXML_GetArtistDiscography"><xsl:value-of select="$T_012"/></a>
            <a class="tab" href="#" role="button" data-member="MIBXML_GetArtistRelations"><xsl:value-of select="$T_063"/></a>
            <a class="tab" href="#" role="button" data-member="MIBXML_GetArtistAppearances"><xsl:value-of select="$T_018"/></a>
            <a class="tab" href="#" role="button" data-member="MIBXML_GetArtistRemixes"><xsl:value-of select="$T_079"/></a>
            <a class="tab" href="#" role="button" data-member="MIBXML_GetVideos"><xsl:value-of select="$T_080"/></a>
          </p>
          <div class="tab-content"></div>
        </div>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Albumpictures | Apperancespictures">
    <h2><xsl:choose><xsl:when test="self::Albumpictures"><xsl:value-of select="$T_012"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$T_018"/></xsl:otherwise></xsl:choose></h2>
    <div class="albums">
      <xsl:for-each select="*">
        <a class="album" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @albumid)}">
          <xsl:call-template name="picture">
            <xsl:with-param name="path" select="@url"/>
            <xsl:with-param name="class" select="'cover'"/>
          </xsl:call-template>
          <span><xsl:value-of select="@albumname"/></span>
        </a>
      </xsl:for-each>
    </div>
  </xsl:template>
</xsl:stylesheet>
